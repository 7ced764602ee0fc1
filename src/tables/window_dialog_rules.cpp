#include "tables/window_dialog_rules.hpp"

#include <type_traits>

namespace corvane {

namespace {

// A criterion that picks none of the window's choices leaves the statement without a condition, so
// the window lists every event; the dialog then shows every choice checked. Shown as stored, it
// would open with nothing checked and refuse its own unchanged OK.
int ListedKind(int kind) {
    return kind == 1 || kind == 2 ? kind : 3;  // 0 and anything else list both kinds
}

TBodies ListedBodies(const TTableSpec& definition, const TBodies& bodies) {
    for (int code = definition.BodyCodeLow; code >= 0 && code <= definition.BodyCodeHigh; ++code)
        if (bodies.Contains(code)) return bodies;
    return definition.ValidBodies;
}

TPhases ListedPhases(const TPhases& phases) {
    return phases.Empty() ? TPhases{0, 1, 2, 3} : phases;
}

TEclTypes ListedEclTypes(const TTableSpec& definition, const TEclTypes& types) {
    for (TEclTypeItems item : definition.EclTypeItems)
        if (types.Contains(item)) return types;
    TEclTypes all;
    for (TEclTypeItems item : definition.EclTypeItems) all.Include(item);
    return all;
}

// Pairs are different: none listed means no rows at all, and the dialog cannot keep that (its OK
// wants a pair). It proposes the window's starting pairs instead, so that it opens ready for OK.
TBodyCombinations ListedPairs(const TTableSpec& definition, const TBodyCombinations& pairs) {
    for (const TBodyPair& pair : kBodyPairs)
        if (pairs.Contains(pair.Code)) return pairs;
    return definition.InitialPairs;
}

template <class Dlg>
std::unique_ptr<TDataSelectionRules> Filled(const EventTable& table, std::unique_ptr<Dlg> dlg) {
    const TTableState& s = table.State();
    const TTableSpec& definition = table.Definition();
    if constexpr (std::is_same_v<Dlg, TDataSelectionDlg1Rules> ||
                  std::is_same_v<Dlg, TDataSelectionDlg2Rules> ||
                  std::is_same_v<Dlg, TDataSelectionDlg4Rules> ||
                  std::is_same_v<Dlg, TDataSelectionDlg5Rules>) {
        dlg->SetValidBodies(definition.ValidBodies);
        dlg->SetBodies(ListedBodies(definition, s.Bodies));
        dlg->SetMaxTimeRange(definition.MaxTimeRange);  // the window sets the span of these four
        if constexpr (std::is_same_v<Dlg, TDataSelectionDlg2Rules>)
            dlg->SetElongation(ListedKind(s.Elongation));
        if constexpr (std::is_same_v<Dlg, TDataSelectionDlg4Rules>) dlg->SetConjType(ListedKind(s.ConjType));
        if constexpr (std::is_same_v<Dlg, TDataSelectionDlg5Rules>) dlg->SetAP(ListedKind(s.AP));
    } else if constexpr (std::is_same_v<Dlg, TDataSelectionDlg3Rules>) {
        dlg->SetPhases(ListedPhases(s.Phases));
    } else if constexpr (std::is_same_v<Dlg, TDataSelectionDlg6Rules>) {
        dlg->SetBodies(ListedPairs(definition, s.Pairs));
    } else {
        dlg->SetEclTypes(ListedEclTypes(definition, s.EclTypes));
        dlg->SetSaros(s.Saros);
    }
    dlg->SetStart(static_cast<double>(s.Start));
    dlg->SetStop(static_cast<double>(s.Stop));
    return dlg;
}

}  // namespace

std::unique_ptr<TDataSelectionRules> MakeDataSelectionDialog(const EventTable& table) {
    switch (table.Definition().Selection) {
        case TSelectionKind::Bodies:
            return Filled(table, std::make_unique<TDataSelectionDlg1Rules>());
        case TSelectionKind::BodiesSide:
            return Filled(table, std::make_unique<TDataSelectionDlg2Rules>());
        case TSelectionKind::Phases:
            return Filled(table, std::make_unique<TDataSelectionDlg3Rules>());
        case TSelectionKind::BodiesConjType:
            return Filled(table, std::make_unique<TDataSelectionDlg4Rules>());
        case TSelectionKind::BodiesAP:
            return Filled(table, std::make_unique<TDataSelectionDlg5Rules>());
        case TSelectionKind::Pairs:
            return Filled(table, std::make_unique<TDataSelectionDlg6Rules>());
        case TSelectionKind::SolarEclipses:
            return Filled(table, std::make_unique<TDataSelectionDlg8Rules>());
        case TSelectionKind::LunarEclipses:
            return Filled(table, std::make_unique<TDataSelectionDlg9Rules>());
        case TSelectionKind::TimeRange:
            break;
    }
    return nullptr;
}

TTableState DataSelectionResult(const EventTable& table, const TDataSelectionRules& dialog) {
    TTableState s = table.State();
    s.Start = dialog.Start();
    s.Stop = dialog.Stop();
    if (auto* d1 = dynamic_cast<const TDataSelectionDlg1Rules*>(&dialog)) s.Bodies = d1->Bodies();
    if (auto* d2 = dynamic_cast<const TDataSelectionDlg2Rules*>(&dialog)) {
        s.Bodies = d2->Bodies();
        s.Elongation = d2->Elongation();
    }
    if (auto* d3 = dynamic_cast<const TDataSelectionDlg3Rules*>(&dialog)) s.Phases = d3->Phases();
    if (auto* d4 = dynamic_cast<const TDataSelectionDlg4Rules*>(&dialog)) {
        s.Bodies = d4->Bodies();
        s.ConjType = d4->ConjType();
    }
    if (auto* d5 = dynamic_cast<const TDataSelectionDlg5Rules*>(&dialog)) {
        s.Bodies = d5->Bodies();
        s.AP = d5->AP();
    }
    if (auto* d6 = dynamic_cast<const TDataSelectionDlg6Rules*>(&dialog)) s.Pairs = d6->Bodies();
    if (auto* e = dynamic_cast<const TEclipseSelectionRules*>(&dialog)) {
        s.EclTypes = e->EclTypes();
        s.Saros = e->Saros();
    }
    return s;
}

TTimeRangeDlgRules MakeTimeRangeDialog(const EventTable& table) {
    TTimeRangeDlgRules d;
    d.SetStart(static_cast<double>(table.FStart()));
    d.SetStop(static_cast<double>(table.FStop()));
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
    d.SetEpoch(table.FPosition());
    return d;
}

std::optional<TSortDlgRules> MakeSortDialog(const EventTable& table) {
    const TTableSpec& definition = table.Definition();
    if (definition.SortChoices.empty()) return std::nullopt;
    TSortDlgRules d;
    d.Clear();
    for (const TSortChoice& c : definition.SortChoices) d.Add(c.Caption, c.Field);
    d.SetOrder(table.FOrder());
    return d;
}

}  // namespace corvane
