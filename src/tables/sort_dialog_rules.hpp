#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The sort dialog TSortDlg ("Sort Table"): a list of captions with a parallel list of field names, and
// the two direction buttons "ascending" and "descending".
class TSortDlgRules {
  public:
    static constexpr std::string_view kCaption = "Sort Table";

    void Clear();
    void Add(std::string_view caption, std::string_view field);

    // Stores the order; selects the first caption whose field (upper-cased) equals the order's field
    // part, or none; checks "ascending" exactly for "ASC" and "descending" exactly for "DESC".
    void SetOrder(std::string_view order);

    // Clicks rebuild the order from the selected caption and direction.
    void ClickCaption(std::size_t index);
    void ClickAscending();
    void ClickDescending();

    const std::vector<std::string>& Captions() const { return captions_; }
    const std::vector<std::string>& FieldNames() const { return fields_; }
    // Index of the selected caption, or -1.
    int Selected() const { return selected_; }
    bool Ascending() const { return ascending_; }
    bool Descending() const { return descending_; }
    // FOrder: "field asc" / "field desc", empty while no caption is selected.
    const std::string& Order() const { return order_; }

    // OK (button or double click on a caption): the order the window applies, or nothing when no
    // caption is selected, in which case the window keeps its order (an empty order would end the
    // statement in " ORDER BY " and nothing after it).
    std::optional<std::string> OK() const;

  private:
    void Rebuild();
    std::vector<std::string> captions_, fields_;
    int selected_ = -1;
    bool ascending_ = false, descending_ = false;
    std::string order_;
};

}  // namespace corvane
