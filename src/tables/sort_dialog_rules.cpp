#include "tables/sort_dialog_rules.hpp"

#include <algorithm>

#include "timecore/ascii_text.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

void TSortDlgRules::Clear() {
    captions_.clear();
    fields_.clear();
    selected_ = -1;
}

void TSortDlgRules::Add(std::string_view caption, std::string_view field) {
    captions_.emplace_back(caption);
    fields_.emplace_back(field);
}

void TSortDlgRules::SetOrder(std::string_view order) {
    order_ = order;
    const std::size_t blank = order.find(' ');
    const std::string_view fieldPart = order.substr(0, blank);
    const std::string_view direction =
        blank == std::string_view::npos ? std::string_view{} : order.substr(blank + 1, 4);
    const std::string field = AsciiUpperCase(TrimControlsAndBlanks(fieldPart));
    const std::string dir = AsciiUpperCase(TrimControlsAndBlanks(direction));
    ascending_ = dir == "ASC";
    descending_ = dir == "DESC";
    windowField_ = std::string(TrimControlsAndBlanks(fieldPart));
    selected_ = -1;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (AsciiUpperCase(fields_[i]) == field) {
            selected_ = static_cast<int>(i);
            break;
        }
}

void TSortDlgRules::ClickCaption(std::size_t index) {
    if (index >= captions_.size()) return;
    selected_ = static_cast<int>(index);
    Rebuild();
}

void TSortDlgRules::ClickAscending() {
    ascending_ = true;
    descending_ = false;
    Rebuild();
}

void TSortDlgRules::ClickDescending() {
    ascending_ = false;
    descending_ = true;
    Rebuild();
}

void TSortDlgRules::Rebuild() {
    const std::string& field = selected_ >= 0 ? fields_[static_cast<std::size_t>(selected_)] : windowField_;
    if (field.empty()) {
        order_.clear();
        return;
    }
    if (!ascending_ && !descending_) ascending_ = true;  // the direction applied is the one shown
    order_ = field + (ascending_ ? " asc" : " desc");
}

std::optional<std::string> TSortDlgRules::OK() const {
    if (order_.empty()) return std::nullopt;
    return order_;
}

}  // namespace corvane
