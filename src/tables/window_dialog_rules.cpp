#include "tables/window_dialog_rules.hpp"

namespace corvane {

std::unique_ptr<DataSelectionRules> MakeDataSelectionDialog(const EventTable& table) {
    const TTableSpec& definition = table.Definition();
    if (definition.SelectionRules == nullptr) return nullptr;
    std::unique_ptr<DataSelectionRules> dialog = definition.SelectionRules();
    dialog->Fill(table.State(), definition);
    return dialog;
}

TTableState DataSelectionResult(const EventTable& table, const DataSelectionRules& dialog) {
    TTableState s = table.State();
    dialog.Apply(s);
    return s;
}

TTimeRangeDlgRules MakeTimeRangeDialog(const EventTable& table) {
    TTimeRangeDlgRules d;
    d.SetStart(static_cast<double>(table.Start()));
    d.SetStop(static_cast<double>(table.Stop()));
    return d;
}

TTableState TimeRangeResult(const EventTable& table, const TTimeRangeDlgRules& dialog) {
    TTableState s = table.State();
    s.Start = dialog.Start();
    s.Stop = dialog.Stop();
    return s;
}

TGotoDlgRules MakeGotoDialog(const EventTable& table) {
    TGotoDlgRules d;
    d.SetEpoch(table.Position());
    return d;
}

std::optional<TSortDlgRules> MakeSortDialog(const EventTable& table) {
    const TTableSpec& definition = table.Definition();
    if (definition.SortChoices.empty()) return std::nullopt;
    TSortDlgRules d;
    d.Clear();
    for (const TSortChoice& c : definition.SortChoices) d.Add(c.Caption, c.Field);
    d.SetOrder(table.Order());
    return d;
}

}  // namespace corvane
