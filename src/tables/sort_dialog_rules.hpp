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

    // Clicks rebuild the order from the selected caption and the checked direction. While no
    // caption is selected (the window sorts by a field the list does not offer, such as the phase
    // code), a direction applies to the window's own field: "descending" is never dropped. A
    // caption clicked while no direction is checked sorts ascending, and "ascending" is checked.
    void ClickCaption(std::size_t index);
    void ClickAscending();
    void ClickDescending();

    const std::vector<std::string>& Captions() const { return captions_; }
    const std::vector<std::string>& FieldNames() const { return fields_; }
    // Index of the selected caption, or -1.
    int Selected() const { return selected_; }
    bool Ascending() const { return ascending_; }
    bool Descending() const { return descending_; }
    // FOrder: "field asc" / "field desc"; empty only when neither a caption nor the window's
    // order names a field.
    const std::string& Order() const { return order_; }

    // OK (button or double click on a caption): the order the window applies, or nothing when no
    // field is known, in which case the window keeps its order (an empty order would end the
    // statement in " ORDER BY " and nothing after it).
    std::optional<std::string> OK() const;

  private:
    void Rebuild();
    std::vector<std::string> captions_, fields_;
    int selected_ = -1;
    std::string windowField_;  // the field part of the order the window set
    bool ascending_ = false, descending_ = false;
    std::string order_;
};

}  // namespace corvane
