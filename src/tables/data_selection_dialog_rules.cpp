#include "tables/data_selection_dialog_rules.hpp"

#include <algorithm>
#include <climits>
#include <utility>

#include "tables/event_table.hpp"
#include "tables/table_catalogue.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/body_names.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

namespace {

// The order in which the body check list shows the valid bodies.
constexpr std::array<int, 11> kBodyListOrder{bcSun,     bcMercury, bcVenus,  bcEarth,   bcMoon, bcMars,
                                             bcJupiter, bcSaturn,  bcUranus, bcNeptune, bcPluto};

TDialogRefusal Refuse(std::string_view message, TDialogFocus focus) {
    return TDialogRefusal{std::string(message), focus};
}

// A criterion that picks none of the window's choices leaves the statement without a condition, so
// the window lists every event; the dialog then shows every choice checked.
int ListedKind(int kind) {
    return kind == 1 || kind == 2 ? kind : 3;  // 0 and anything else list both kinds
}

TBodies ListedBodies(const TTableSpec& definition, const TBodies& bodies) {
    for (int code = definition.BodyCodeLow; code >= 0 && code <= definition.BodyCodeHigh; ++code)
        if (bodies.Contains(code)) return bodies;
    return definition.ValidBodies;
}

// Pairs are different: none listed means no rows at all, and the dialog cannot keep that (its OK
// wants a pair). It proposes the window's starting pairs instead, so that it opens ready for OK.
TBodyCombinations ListedPairs(const TTableSpec& definition, const TBodyCombinations& pairs) {
    for (const TBodyPair& pair : kBodyPairs)
        if (pairs.Contains(pair.Code)) return pairs;
    return definition.InitialPairs;
}

TEclTypes ListedEclTypes(const TTableSpec& definition, const TEclTypes& types) {
    for (TEclTypeItems item : definition.EclTypeItems)
        if (types.Contains(item)) return types;
    TEclTypes all;
    for (TEclTypeItems item : definition.EclTypeItems) all.Include(item);
    return all;
}

}  // namespace

std::string TimeRangeExceedsMessage(double span) {
    return "The selected time range exceeds the maximum value of " + FormatGeneral(span) + " years.";
}

// ---- common part ----

void DataSelectionRules::Fill(const TTableState& state, const TTableSpec& definition) {
    FillCriteria(state, definition);
    SetStart(static_cast<double>(state.Start));
    SetStop(static_cast<double>(state.Stop));
}

void DataSelectionRules::Apply(TTableState& state) const {
    state.Start = Start();
    state.Stop = Stop();
    ApplyCriteria(state);
}

TDialogOutcome DataSelectionRules::OK() {
    start_.Read();
    stop_.Read();
    for (const SelectionEdit& edit : Edits()) edit.Edit->Read();
    if (start_.Value() > stop_.Value()) std::swap(start_, stop_);
    if (TDialogOutcome refusal = CheckCriteria()) return refusal;
    // Years typed exactly `span` apart may differ by a little more in binary (2900.01 - 1900.01);
    // the allowance, about 0.03 s, lies far below the hundredths of a year the edits show.
    constexpr double kYearTolerance = 1e-9;
    const double span = ApplicableSpan();
    if (span > 0.0 && stop_.Value() - start_.Value() > span + kYearTolerance)
        return Refuse(TimeRangeExceedsMessage(span), TDialogFocus::dfStartEdit);
    return std::nullopt;
}

// ---- check lists and the Saros edit ----

void CheckList::Click(std::size_t index, bool checked) {
    if (index >= items_.size()) return;
    items_[index].Checked = checked;
    Rebuild();
}

void BodyCheckList::SetValidBodies(const TBodies& bodies) {
    valid_ = bodies;
    std::vector<std::pair<std::string, int>> boxes;
    for (int code : kBodyListOrder)
        if (bodies.Contains(code)) boxes.emplace_back(BodyName(code), code);
    SetBoxes(boxes);
}

TwoBoxCheckList::TwoBoxCheckList(std::string_view first, std::string_view second) {
    items_ = {{std::string(first), false}, {std::string(second), false}};
}

void TwoBoxCheckList::SetValue(int value) {
    items_[0].Checked = value == 1 || value == 3;
    items_[1].Checked = value == 2 || value == 3;
    Rebuild();
}

void TwoBoxCheckList::Rebuild() {
    value_ = (items_[0].Checked ? 1 : 0) + (items_[1].Checked ? 2 : 0);
}

void SarosEditRules::SetValue(int n) {
    value_ = n;
    text_ = n < -13 ? std::string() : std::to_string(n);
}

void SarosEditRules::Read() {
    if (TrimControlsAndBlanks(text_).empty()) {
        SetValue(-100);
        return;
    }
    long long n = 0;
    if (ParseInteger(text_, n) && n >= INT_MIN && n <= INT_MAX) SetValue(static_cast<int>(n));
}

// ---- windows 00 to 04 ----

std::vector<SelectionList> BodySelection::CheckLists() {
    return {{"Bodies", &BodyList, TDialogFocus::dfBodyList}};
}

void BodySelection::FillCriteria(const TTableState& state, const TTableSpec& definition) {
    SetValidBodies(definition.ValidBodies);
    SetBodies(ListedBodies(definition, state.Bodies));
    SetMaxTimeRange(definition.MaxTimeRange);
}

void BodySelection::ApplyCriteria(TTableState& state) const {
    state.Bodies = Bodies();
}

TDialogOutcome BodySelection::CheckCriteria() const {
    if (Bodies().Empty()) return Refuse(kMsgNoBody, noBodyFocus_);
    return std::nullopt;
}

double BodySelection::ApplicableSpan() {
    return !onlyWithMercury_ || Bodies().Contains(bcMercury) ? MaxTimeRange() : 0.0;
}

std::vector<SelectionList> BodyKindSelection::CheckLists() {
    std::vector<SelectionList> lists = BodySelection::CheckLists();
    lists.push_back({"", &KindList, TDialogFocus::dfKindList});
    return lists;
}

void BodyKindSelection::FillCriteria(const TTableState& state, const TTableSpec& definition) {
    BodySelection::FillCriteria(state, definition);
    KindList.SetValue(ListedKind(state.*kind_.Field));
}

void BodyKindSelection::ApplyCriteria(TTableState& state) const {
    BodySelection::ApplyCriteria(state);
    state.*kind_.Field = KindList.Value();
}

TDialogOutcome BodyKindSelection::CheckCriteria() const {
    if (TDialogOutcome refusal = BodySelection::CheckCriteria()) return refusal;
    if (KindList.Value() == 0) return Refuse(kind_.NoneMessage, TDialogFocus::dfKindList);
    return std::nullopt;
}

ElongationSelection::ElongationSelection()
    : BodyKindSelection("TDataSelectionDlg2", 1000.0, TDialogFocus::dfBodyList, false,
                        {"Eastern", "Western", kMsgNoElongation, &TTableState::Elongation}) {}

InferiorPlanetSelection::InferiorPlanetSelection()
    : BodyKindSelection("TDataSelectionDlg4", 1000.0, TDialogFocus::dfBodyList, false,
                        {"Inferior", "Superior", kMsgNoConjType, &TTableState::ConjType}) {}

ApsidesSelection::ApsidesSelection()
    : BodyKindSelection("TDataSelectionDlg5", 2000.0, TDialogFocus::dfUnchanged, true,
                        {"Aphelia", "Perihelia", kMsgNoAP, &TTableState::AP}) {}

// ---- window 06 ----

MoonPhaseSelection::MoonPhaseSelection() : DataSelectionRules("TDataSelectionDlg3", 500.0) {
    PhaseList.SetBoxes({{"New Moon", 0}, {"First Quarter", 1}, {"Full Moon", 2}, {"Last Quarter", 3}});
}

std::vector<SelectionList> MoonPhaseSelection::CheckLists() {
    return {{"Phases", &PhaseList, TDialogFocus::dfPhaseList}};
}

void MoonPhaseSelection::FillCriteria(const TTableState& state, const TTableSpec& /*definition*/) {
    SetPhases(state.Phases.Empty() ? TPhases{0, 1, 2, 3} : state.Phases);
}

void MoonPhaseSelection::ApplyCriteria(TTableState& state) const {
    state.Phases = Phases();
}

TDialogOutcome MoonPhaseSelection::CheckCriteria() const {
    if (Phases().Empty()) return Refuse(kMsgNoPhase, TDialogFocus::dfPhaseList);
    return std::nullopt;
}

// ---- window 07 ----

PlanetPairSelection::PlanetPairSelection() : DataSelectionRules("TDataSelectionDlg6", 6000.0) {
    std::vector<std::pair<std::string, int>> boxes;
    for (const TBodyPair& pair : kBodyPairs) boxes.emplace_back(pair.Caption, pair.Code);
    PairList.SetBoxes(boxes);
}

std::vector<SelectionList> PlanetPairSelection::CheckLists() {
    return {{"Conjunctions", &PairList, TDialogFocus::dfPairList}};
}

void PlanetPairSelection::FillCriteria(const TTableState& state, const TTableSpec& definition) {
    SetBodies(ListedPairs(definition, state.Pairs));
}

void PlanetPairSelection::ApplyCriteria(TTableState& state) const {
    state.Pairs = Bodies();
}

double PlanetPairSelection::SpanForPairs(const TBodyCombinations& pairs) {
    auto any = [&](int body) {
        return std::any_of(kBodyPairs.begin(), kBodyPairs.end(), [&](const TBodyPair& p) {
            return pairs.Contains(p.Code) && (p.Body1 == body || p.Body2 == body);
        });
    };
    if (any(bcMercury)) return 2000.0;
    if (any(bcVenus)) return 3000.0;
    return 6000.0;
}

double PlanetPairSelection::ApplicableSpan() {
    SetMaxTimeRange(SpanForPairs(Bodies()));
    return MaxTimeRange();
}

TDialogOutcome PlanetPairSelection::CheckCriteria() const {
    if (Bodies().Empty()) return Refuse(kMsgNoPair, TDialogFocus::dfPairList);
    return std::nullopt;
}

// ---- windows 08 and 09 ----

EclipseSelection::EclipseSelection(std::string_view dialogClass,
                                   const std::vector<std::pair<std::string, TEclTypeItems>>& boxes,
                                   std::string_view timeRangeTitle, std::string_view typesTitle,
                                   std::string_view sarosTitle)
    : DataSelectionRules(dialogClass, 6000.0, timeRangeTitle),
      typesTitle_(typesTitle),
      sarosTitle_(sarosTitle) {
    TypeList.SetBoxes(boxes);
}

std::vector<SelectionList> EclipseSelection::CheckLists() {
    return {{typesTitle_, &TypeList, TDialogFocus::dfTypeList}};
}

std::vector<SelectionEdit> EclipseSelection::Edits() {
    return {{sarosTitle_, "Saros number", "SarosEdit", &saros_}};
}

void EclipseSelection::FillCriteria(const TTableState& state, const TTableSpec& definition) {
    SetEclTypes(ListedEclTypes(definition, state.EclTypes));
    SetSaros(state.Saros);
}

void EclipseSelection::ApplyCriteria(TTableState& state) const {
    state.EclTypes = EclTypes();
    state.Saros = Saros();
}

TDialogOutcome EclipseSelection::CheckCriteria() const {
    if (EclTypes().Empty()) return Refuse(kMsgNoEclType, TDialogFocus::dfTypeList);
    return std::nullopt;
}

SolarEclipseSelection::SolarEclipseSelection()
    : EclipseSelection(
          "TDataSelectionDlg8",
          {{"Total", etTotal}, {"Annular", etAnnular}, {"Hybrid", etHybrid}, {"Partial", etPartial}},
          "Time range", "Eclipse Types", "Saros") {}

LunarEclipseSelection::LunarEclipseSelection()
    : EclipseSelection("TDataSelectionDlg9",
                       {{"Total", etTotal}, {"Partial", etPartial}, {"Penumbral", etPenumbral}},
                       " Time range ", " Eclipse Types ", " Saros ") {}

}  // namespace corvane
