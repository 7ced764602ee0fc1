#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/common_dialog_rules.hpp"
#include "tables/selection.hpp"

namespace corvane {

struct TTableState;
struct TTableSpec;

// The rules of the data selection dialogs ("Data Selection"), without widgets. Each window's rules
// fill themselves from the window's state, describe their check lists and edits for the Qt dialog
// (which shows them and reports clicks and typed texts), decide at OK whether the dialog closes or
// which message it shows and where the focus goes, and apply themselves to the window's state.

// A check list of a data selection dialog: its boxes and what a click on one does.
class CheckList {
  public:
    virtual ~CheckList() = default;
    const std::vector<TCheckItem>& Items() const { return items_; }
    // A click on box `index`: the criterion is rebuilt from all boxes at once.
    void Click(std::size_t index, bool checked);

  protected:
    virtual void Rebuild() = 0;
    std::vector<TCheckItem> items_;
};

// A check list whose boxes stand for members of a set.
template <class Set, class Member>
class SetCheckList : public CheckList {
  public:
    // The boxes, all unchecked, with the member each stands for.
    void SetBoxes(const std::vector<std::pair<std::string, Member>>& boxes) {
        items_.clear();
        members_.clear();
        for (const auto& [caption, member] : boxes) {
            items_.push_back({caption, false});
            members_.push_back(member);
        }
    }
    // Stores the set as given and checks each box whose member it holds.
    void SetValue(const Set& set) {
        value_ = set;
        for (std::size_t i = 0; i < items_.size(); ++i) items_[i].Checked = set.Contains(members_[i]);
    }
    const Set& Value() const { return value_; }

  protected:
    void Rebuild() override {
        value_ = Set{};
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].Checked) value_.Include(members_[i]);
    }

  private:
    std::vector<Member> members_;
    Set value_;
};

// The "Bodies" check list of windows 00 to 04.
class BodyCheckList : public SetCheckList<TBodies, int> {
  public:
    // Fills the list with the names of the valid bodies in the fixed order Sun, Mercury, Venus, Earth,
    // Moon, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto.
    void SetValidBodies(const TBodies& bodies);
    const TBodies& ValidBodies() const { return valid_; }

  private:
    TBodies valid_;
};

// A check list of two boxes whose value is 1 for the first plus 2 for the second.
class TwoBoxCheckList : public CheckList {
  public:
    TwoBoxCheckList(std::string_view first, std::string_view second);
    // Checks the first box for 1 or 3 and the second for 2 or 3 (any other value checks none).
    void SetValue(int value);
    int Value() const { return value_; }

  protected:
    void Rebuild() override;

  private:
    int value_ = 0;
};

// The "Saros number" edit: blank selects all series (-100); a text that is no integer keeps the
// previous number (and stays as typed).
class SarosEditRules : public LineEditRules {
  public:
    // Stores n; the edit shows n, or stays empty when n is below -13 (all series).
    void SetValue(int n);
    int Value() const { return value_; }
    void Read() override;

  private:
    int value_ = -100;
};

// A check list as the dialog shows it: in a group box (an empty title: untitled), and the control
// that a refusal about it focuses.
struct SelectionList {
    std::string_view Title;
    CheckList* List;
    TDialogFocus Focus;
};

// An edit beside the time range, in a group box of its own with a label to its left.
struct SelectionEdit {
    std::string_view Title;
    std::string_view Label;
    std::string_view Name;  // object name of the edit
    LineEditRules* Edit;
};

// What every data selection dialog has: the "Start" and "Stop" edits, the largest span, the order
// of the checks at OK, and the window's state in and out.
class DataSelectionRules {
  public:
    static constexpr std::string_view kCaption = "Data Selection";

    virtual ~DataSelectionRules() = default;

    // The dialog class this window opens ("TDataSelectionDlg4"): the dialog's object name and help topic.
    std::string_view DialogClass() const { return dialogClass_; }
    std::string_view TimeRangeTitle() const { return timeRangeTitle_; }

    void SetStart(double x) { start_.SetValue(x); }
    void SetStop(double x) { stop_.SetValue(x); }
    double Start() const { return start_.Value(); }
    double Stop() const { return stop_.Value(); }
    TYearEdit& StartEdit() { return start_; }
    TYearEdit& StopEdit() { return stop_; }

    // FMaxTimeRange in years; the window sets it in windows 00 to 04.
    void SetMaxTimeRange(double years) { maxTimeRange_ = years; }
    double MaxTimeRange() const { return maxTimeRange_; }

    static constexpr TDialogFocus InitialFocus() { return TDialogFocus::dfStartEdit; }

    // The check lists from top to bottom, and the edits below them.
    virtual std::vector<SelectionList> CheckLists() = 0;
    virtual std::vector<SelectionEdit> Edits() { return {}; }

    // Fills the dialog as the window does before showing it: its criteria, then start and stop. A
    // criterion that picks none of the window's choices lists every event, so the dialog then shows
    // every choice checked (shown as stored, it would refuse its own unchanged OK).
    void Fill(const TTableState& state, const TTableSpec& definition);
    // After OK: the window's state with the dialog's years and criteria.
    void Apply(TTableState& state) const;

    // OK pressed: reads the edits, swaps start and stop when start is later, then runs the checks in
    // order; the first failure is returned (the dialog stays open), no failure closes it.
    TDialogOutcome OK();

  protected:
    DataSelectionRules(std::string_view dialogClass, double maxTimeRange,
                       std::string_view timeRangeTitle = "Time range")
        : dialogClass_(dialogClass), timeRangeTitle_(timeRangeTitle), maxTimeRange_(maxTimeRange) {}
    virtual void FillCriteria(const TTableState& state, const TTableSpec& definition) = 0;
    virtual void ApplyCriteria(TTableState& state) const = 0;
    // The dialog's own checks, before the span check.
    virtual TDialogOutcome CheckCriteria() const = 0;
    // The span that limits stop minus start at OK, or 0 when none applies. Runs once per OK, after
    // the dialog's own checks, so a dialog that works out its span then may store it.
    virtual double ApplicableSpan() { return maxTimeRange_; }

  private:
    std::string_view dialogClass_, timeRangeTitle_;
    TYearEdit start_, stop_;
    double maxTimeRange_;
};

// A new, empty rules object of one kind; the catalogue names each window's kind this way.
template <class Rules>
std::unique_ptr<DataSelectionRules> NewSelectionRules() {
    return std::make_unique<Rules>();
}

// The dialogs over the "Bodies" list (windows 00 to 04); the window sets the largest span.
class BodySelection : public DataSelectionRules {
  public:
    BodyCheckList BodyList;
    void SetValidBodies(const TBodies& b) { BodyList.SetValidBodies(b); }
    void SetBodies(const TBodies& b) { BodyList.SetValue(b); }
    const TBodies& Bodies() const { return BodyList.Value(); }
    std::vector<SelectionList> CheckLists() override;

  protected:
    // `noBodyFocus`: where an empty body set sends the focus; `onlyWithMercury`: the span applies
    // only when Mercury is selected.
    BodySelection(std::string_view dialogClass, double maxTimeRange, TDialogFocus noBodyFocus,
                  bool onlyWithMercury)
        : DataSelectionRules(dialogClass, maxTimeRange),
          noBodyFocus_(noBodyFocus),
          onlyWithMercury_(onlyWithMercury) {}
    void FillCriteria(const TTableState& state, const TTableSpec& definition) override;
    void ApplyCriteria(TTableState& state) const override;
    TDialogOutcome CheckCriteria() const override;
    double ApplicableSpan() override;

  private:
    TDialogFocus noBodyFocus_;
    bool onlyWithMercury_;
};

// Windows 02 and 03 (dialog TDataSelectionDlg1): bodies; the span applies only with Mercury.
class SuperiorPlanetSelection : public BodySelection {
  public:
    SuperiorPlanetSelection()
        : BodySelection("TDataSelectionDlg1", 6000.0, TDialogFocus::dfUnchanged, true) {}
};

// Bodies and a kind of two boxes below them, an untitled list, kept in one int of the state.
class BodyKindSelection : public BodySelection {
  public:
    TwoBoxCheckList KindList;
    std::vector<SelectionList> CheckLists() override;

  protected:
    struct Kind {
        std::string_view First, Second;  // the two boxes
        std::string_view NoneMessage;    // OK with neither checked
        int TTableState::*Field;         // FConjType, FElongation or FAP
    };
    BodyKindSelection(std::string_view dialogClass, double maxTimeRange, TDialogFocus noBodyFocus,
                      bool onlyWithMercury, const Kind& kind)
        : BodySelection(dialogClass, maxTimeRange, noBodyFocus, onlyWithMercury),
          KindList(kind.First, kind.Second),
          kind_(kind) {}
    void FillCriteria(const TTableState& state, const TTableSpec& definition) override;
    void ApplyCriteria(TTableState& state) const override;
    TDialogOutcome CheckCriteria() const override;

  private:
    Kind kind_;
};

// Window 01 (dialog TDataSelectionDlg2): bodies and the elongation side ("Eastern", "Western").
class ElongationSelection : public BodyKindSelection {
  public:
    ElongationSelection();
    void SetElongation(int value) { KindList.SetValue(value); }
    int Elongation() const { return KindList.Value(); }
};

// Window 00 (dialog TDataSelectionDlg4): bodies and the conjunction kind ("Inferior", "Superior").
class InferiorPlanetSelection : public BodyKindSelection {
  public:
    InferiorPlanetSelection();
    void SetConjType(int value) { KindList.SetValue(value); }
    int ConjType() const { return KindList.Value(); }
};

// Window 04 (dialog TDataSelectionDlg5): bodies and the passage kind ("Aphelia", "Perihelia"); the
// span applies only when Mercury is selected.
class ApsidesSelection : public BodyKindSelection {
  public:
    ApsidesSelection();
    void SetAP(int value) { KindList.SetValue(value); }
    int AP() const { return KindList.Value(); }
};

// Window 06 (dialog TDataSelectionDlg3): the four phases; largest span 500 years.
class MoonPhaseSelection : public DataSelectionRules {
  public:
    MoonPhaseSelection();
    SetCheckList<TPhases, int> PhaseList;
    void SetPhases(const TPhases& phases) { PhaseList.SetValue(phases); }
    const TPhases& Phases() const { return PhaseList.Value(); }
    std::vector<SelectionList> CheckLists() override;

  protected:
    void FillCriteria(const TTableState& state, const TTableSpec& definition) override;
    void ApplyCriteria(TTableState& state) const override;
    TDialogOutcome CheckCriteria() const override;
};

// Window 07 (dialog TDataSelectionDlg6): the ten pairs; the span follows the checked pairs.
class PlanetPairSelection : public DataSelectionRules {
  public:
    PlanetPairSelection();
    SetCheckList<TBodyCombinations, int> PairList;
    void SetBodies(const TBodyCombinations& pairs) { PairList.SetValue(pairs); }
    const TBodyCombinations& Bodies() const { return PairList.Value(); }
    std::vector<SelectionList> CheckLists() override;
    // 2000 with a Mercury pair checked, else 3000 with a Venus pair, else 6000.
    static double SpanForPairs(const TBodyCombinations& pairs);

  protected:
    void FillCriteria(const TTableState& state, const TTableSpec& definition) override;
    void ApplyCriteria(TTableState& state) const override;
    TDialogOutcome CheckCriteria() const override;
    // The span follows the pairs checked at OK and is kept as FMaxTimeRange.
    double ApplicableSpan() override;
};

// Windows 08 and 09: eclipse types and the Saros number; largest span 6000 years.
class EclipseSelection : public DataSelectionRules {
  public:
    SetCheckList<TEclTypes, TEclTypeItems> TypeList;
    void SetEclTypes(const TEclTypes& types) { TypeList.SetValue(types); }
    const TEclTypes& EclTypes() const { return TypeList.Value(); }
    void SetSaros(int n) { saros_.SetValue(n); }
    int Saros() const { return saros_.Value(); }
    SarosEditRules& SarosEdit() { return saros_; }
    std::vector<SelectionList> CheckLists() override;
    std::vector<SelectionEdit> Edits() override;

  protected:
    // The boxes with their types, and the titles, which the lunar dialog sets off with blanks.
    EclipseSelection(std::string_view dialogClass,
                     const std::vector<std::pair<std::string, TEclTypeItems>>& boxes,
                     std::string_view timeRangeTitle, std::string_view typesTitle,
                     std::string_view sarosTitle);
    void FillCriteria(const TTableState& state, const TTableSpec& definition) override;
    void ApplyCriteria(TTableState& state) const override;
    TDialogOutcome CheckCriteria() const override;

  private:
    std::string_view typesTitle_, sarosTitle_;
    SarosEditRules saros_;
};

// Window 08 (dialog TDataSelectionDlg8): "Total", "Annular", "Hybrid", "Partial".
class SolarEclipseSelection : public EclipseSelection {
  public:
    SolarEclipseSelection();
};

// Window 09 (dialog TDataSelectionDlg9): "Total", "Partial", "Penumbral"; a click keeps only these
// lunar members.
class LunarEclipseSelection : public EclipseSelection {
  public:
    LunarEclipseSelection();
};

// The messages of the checks.
inline constexpr std::string_view kMsgNoBody = "At least one body must be selected.";
inline constexpr std::string_view kMsgNoConjType =
    "Please select at least one: inferior and/or superior conjunctions.";
inline constexpr std::string_view kMsgNoElongation =
    "Please select at least one: eastern and/or western elongations.";
inline constexpr std::string_view kMsgNoAP = "Please select at least one: aphelia and/or perihelia.";
inline constexpr std::string_view kMsgNoPhase = "The phase selection is empty.";
inline constexpr std::string_view kMsgNoPair = "The selection is empty.";
inline constexpr std::string_view kMsgNoEclType = "The eclipse type selection is empty.";
// "The selected time range exceeds the maximum value of 1000 years."
std::string TimeRangeExceedsMessage(double span);

}  // namespace corvane
