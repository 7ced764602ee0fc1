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

// The data selection dialog of the table (dialogs 1 to 6, 8, 9), filled as the window fills it:
// valid bodies, selection, start and stop, and the largest span where the window sets it.
// Window 05 has none (it uses the time-range dialog): nullptr.
std::unique_ptr<TDataSelectionRules> MakeDataSelectionDialog(const EventTable& table);

// The selection a closed-with-OK dialog of that table stands for: the table's state with the
// dialog's years and criteria. Pass it to EventTable::ApplyDataSelection.
TTableState DataSelectionResult(const EventTable& table, const TDataSelectionRules& dialog);

// The time-range dialog of window 05, and its result.
TTimeRangeDlgRules MakeTimeRangeDialog(const EventTable& table);
TTableState TimeRangeResult(const EventTable& table, const TTimeRangeDlgRules& dialog);

// The go-to dialog, filled with the window's position (years outside -3000..3000 leave it empty).
TGotoDlgRules MakeGotoDialog(const EventTable& table);

// The sort dialog with the table's captions and fields and its order; nullopt for window 05.
std::optional<TSortDlgRules> MakeSortDialog(const EventTable& table);

}  // namespace corvane
