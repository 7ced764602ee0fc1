#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tables/common_dialog_rules.hpp"
#include "tables/selection.hpp"

namespace corvane {

// The rules of the eight data selection dialogs ("Data Selection"), without widgets: the window
// fills a dialog through the setters, a Qt dialog shows Items()/edit texts and reports clicks and
// typed texts, and OK() says whether the dialog closes or which message it shows and where the
// focus goes. Afterwards the window reads Start(), Stop() and the criteria.

// Common part: the "Start" and "Stop" edits, the largest span and the order of the checks.
class TDataSelectionRules {
  public:
    static constexpr std::string_view kCaption = "Data Selection";

    virtual ~TDataSelectionRules() = default;

    void SetStart(double x) { start_.SetValue(x); }
    void SetStop(double x) { stop_.SetValue(x); }
    double Start() const { return start_.Value(); }
    double Stop() const { return stop_.Value(); }
    TYearEdit& StartEdit() { return start_; }
    TYearEdit& StopEdit() { return stop_; }

    // FMaxTimeRange in years; the window sets it for dialogs 1, 2, 4 and 5.
    void SetMaxTimeRange(double years) { maxTimeRange_ = years; }
    double MaxTimeRange() const { return maxTimeRange_; }

    static constexpr TDialogFocus InitialFocus() { return TDialogFocus::dfStartEdit; }

    // OK pressed: reads the edits, swaps start and stop when start is later, then runs the checks in
    // order; the first failure is returned (the dialog stays open), no failure closes it.
    TDialogOutcome OK();

  protected:
    explicit TDataSelectionRules(double maxTimeRange) : maxTimeRange_(maxTimeRange) {}
    // Reads edits other than start and stop (the Saros number).
    virtual void ReadOtherEdits() {}
    // The dialog's own checks, before the span check.
    virtual TDialogOutcome CheckCriteria() const = 0;
    // The span that limits stop minus start at OK, or 0 when none applies. Runs once per OK, after
    // the dialog's own checks, so a dialog that works out its span then may store it.
    virtual double ApplicableSpan() { return maxTimeRange_; }

  private:
    TYearEdit start_, stop_;
    double maxTimeRange_;
};

// The "Bodies" check list of dialogs 1, 2, 4 and 5.
class TBodyCheckList {
  public:
    // Fills the list with the names of the valid bodies in the fixed order Sun, Mercury, Venus, Earth,
    // Moon, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto.
    void SetValidBodies(const TBodies& bodies);
    // Stores the set and checks each listed body that it holds.
    void SetBodies(const TBodies& bodies);
    // A click on item `index`: the set is rebuilt from all checked items.
    void Click(std::size_t index, bool checked);
    const TBodies& Bodies() const { return bodies_; }
    const TBodies& ValidBodies() const { return valid_; }
    const std::vector<TCheckItem>& Items() const { return items_; }

  private:
    TBodies valid_, bodies_;
    std::vector<TCheckItem> items_;
    std::vector<int> codes_;  // body code of each item
};

// A check list of two boxes whose value is 1 for the first plus 2 for the second.
class TTwoBoxCheckList {
  public:
    TTwoBoxCheckList(std::string_view first, std::string_view second);
    // Checks the first box for 1 or 3 and the second for 2 or 3 (any other value checks none).
    void SetValue(int value);
    void Click(std::size_t index, bool checked);
    int Value() const { return value_; }
    const std::vector<TCheckItem>& Items() const { return items_; }

  private:
    void Rebuild();
    std::vector<TCheckItem> items_;
    int value_ = 0;
};

// Dialog 1 (windows 02, 03): bodies; its span applies only when Mercury is selected.
class TDataSelectionDlg1Rules : public TDataSelectionRules {
  public:
    TDataSelectionDlg1Rules() : TDataSelectionRules(6000.0) {}
    TBodyCheckList BodyList;
    void SetValidBodies(const TBodies& b) { BodyList.SetValidBodies(b); }
    void SetBodies(const TBodies& b) { BodyList.SetBodies(b); }
    const TBodies& Bodies() const { return BodyList.Bodies(); }

  protected:
    TDialogOutcome CheckCriteria() const override;
    double ApplicableSpan() override;
};

// Dialog 2 (window 01): bodies and the elongation side ("Eastern", "Western").
class TDataSelectionDlg2Rules : public TDataSelectionRules {
  public:
    TDataSelectionDlg2Rules() : TDataSelectionRules(1000.0), SideList("Eastern", "Western") {}
    TBodyCheckList BodyList;
    TTwoBoxCheckList SideList;
    void SetValidBodies(const TBodies& b) { BodyList.SetValidBodies(b); }
    void SetBodies(const TBodies& b) { BodyList.SetBodies(b); }
    void SetElongation(int value) { SideList.SetValue(value); }
    const TBodies& Bodies() const { return BodyList.Bodies(); }
    int Elongation() const { return SideList.Value(); }

  protected:
    TDialogOutcome CheckCriteria() const override;
};

// Dialog 3 (window 06): the four phases; largest span 500 years.
class TDataSelectionDlg3Rules : public TDataSelectionRules {
  public:
    TDataSelectionDlg3Rules();
    void SetPhases(const TPhases& phases);
    void ClickPhase(std::size_t index, bool checked);
    const TPhases& Phases() const { return phases_; }
    const std::vector<TCheckItem>& PhaseItems() const { return items_; }

  protected:
    TDialogOutcome CheckCriteria() const override;

  private:
    TPhases phases_;
    std::vector<TCheckItem> items_;
};

// Dialog 4 (window 00): bodies and the conjunction kind ("Inferior", "Superior").
class TDataSelectionDlg4Rules : public TDataSelectionRules {
  public:
    TDataSelectionDlg4Rules() : TDataSelectionRules(1000.0), KindList("Inferior", "Superior") {}
    TBodyCheckList BodyList;
    TTwoBoxCheckList KindList;
    void SetValidBodies(const TBodies& b) { BodyList.SetValidBodies(b); }
    void SetBodies(const TBodies& b) { BodyList.SetBodies(b); }
    void SetConjType(int value) { KindList.SetValue(value); }
    const TBodies& Bodies() const { return BodyList.Bodies(); }
    int ConjType() const { return KindList.Value(); }

  protected:
    TDialogOutcome CheckCriteria() const override;
};

// Dialog 5 (window 04): bodies and the passage kind ("Aphelia", "Perihelia"); its span applies
// only when Mercury is selected.
class TDataSelectionDlg5Rules : public TDataSelectionRules {
  public:
    TDataSelectionDlg5Rules() : TDataSelectionRules(2000.0), KindList("Aphelia", "Perihelia") {}
    TBodyCheckList BodyList;
    TTwoBoxCheckList KindList;
    void SetValidBodies(const TBodies& b) { BodyList.SetValidBodies(b); }
    void SetBodies(const TBodies& b) { BodyList.SetBodies(b); }
    void SetAP(int value) { KindList.SetValue(value); }
    const TBodies& Bodies() const { return BodyList.Bodies(); }
    int AP() const { return KindList.Value(); }

  protected:
    TDialogOutcome CheckCriteria() const override;
    double ApplicableSpan() override;
};

// Dialog 6 (window 07): the ten pairs; the span follows the checked pairs.
class TDataSelectionDlg6Rules : public TDataSelectionRules {
  public:
    TDataSelectionDlg6Rules();
    void SetBodies(const TBodyCombinations& pairs);
    void ClickPair(std::size_t index, bool checked);
    const TBodyCombinations& Bodies() const { return pairs_; }
    const std::vector<TCheckItem>& PairItems() const { return items_; }
    // 2000 with a Mercury pair checked, else 3000 with a Venus pair, else 6000.
    static double SpanForPairs(const TBodyCombinations& pairs);

  protected:
    TDialogOutcome CheckCriteria() const override;
    // The span follows the pairs checked at OK and is kept as FMaxTimeRange.
    double ApplicableSpan() override;

  private:
    TBodyCombinations pairs_;
    std::vector<TCheckItem> items_;
};

// Dialogs 8 and 9 (windows 08, 09): eclipse types and the Saros number; largest span 6000 years.
class TEclipseSelectionRules : public TDataSelectionRules {
  public:
    void SetEclTypes(const TEclTypes& types);
    void ClickType(std::size_t index, bool checked);
    const TEclTypes& EclTypes() const { return types_; }
    const std::vector<TCheckItem>& TypeItems() const { return items_; }

    // Stores n; the edit shows n, or stays empty when n is below -13 (all series).
    void SetSaros(int n);
    int Saros() const { return saros_; }
    const std::string& SarosText() const { return sarosText_; }
    void SetSarosText(std::string_view text) { sarosText_ = text; }
    // Leaving "Saros number": blank selects all series (-100); a text that is no integer keeps the
    // previous number.
    void ReadSarosEdit();

  protected:
    TEclipseSelectionRules(std::vector<TEclTypeItems> boxes, std::vector<std::string_view> captions);
    void ReadOtherEdits() override { ReadSarosEdit(); }
    TDialogOutcome CheckCriteria() const override;

  private:
    std::vector<TEclTypeItems> boxes_;  // type of each box
    std::vector<TCheckItem> items_;
    TEclTypes types_;
    int saros_ = -100;
    std::string sarosText_;
};

// Dialog 8: "Total", "Annular", "Hybrid", "Partial".
class TDataSelectionDlg8Rules : public TEclipseSelectionRules {
  public:
    TDataSelectionDlg8Rules();
};

// Dialog 9: "Total", "Partial", "Penumbral"; a click keeps only these lunar members.
class TDataSelectionDlg9Rules : public TEclipseSelectionRules {
  public:
    TDataSelectionDlg9Rules();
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
