#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tables/common_dialog_rules.hpp"
#include "tables/data_selection_dialog_rules.hpp"
#include "tables/event_table.hpp"
#include "tables/sort_dialog_rules.hpp"

namespace corvane {

// What a table window does around its dialogs: fill them from its state before they show, and
// turn their fields into the selection it applies after OK.

// The data selection dialog of the table (the rules its catalogue entry names), filled as the
// window fills it. Window 05 has none (it uses the time-range dialog): nullptr.
std::unique_ptr<DataSelectionRules> MakeDataSelectionDialog(const EventTable& table);

// The selection a closed-with-OK dialog of that table stands for: the table's state with the
// dialog's years and criteria. Pass it to EventTable::ApplyDataSelection.
TTableState DataSelectionResult(const EventTable& table, const DataSelectionRules& dialog);

// The time-range dialog of window 05, and its result.
TTimeRangeDlgRules MakeTimeRangeDialog(const EventTable& table);
TTableState TimeRangeResult(const EventTable& table, const TTimeRangeDlgRules& dialog);

// The go-to dialog, filled with the window's position (years outside -3000..3000 leave it empty).
TGotoDlgRules MakeGotoDialog(const EventTable& table);

// The sort dialog with the table's captions and fields and its order; nullopt for window 05.
std::optional<TSortDlgRules> MakeSortDialog(const EventTable& table);

}  // namespace corvane
