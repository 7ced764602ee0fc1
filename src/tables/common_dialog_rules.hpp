#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Caption of the small message dialog through which the dialogs report refused input.
inline constexpr std::string_view kMessageDlgCaption = "Corvane Astronomical Tables";

// The control that gets the focus when a dialog refuses OK (or when it is shown).
enum class TDialogFocus {
    dfUnchanged,  // the focus stays where it was
    dfStartEdit,  // "Start" edit, its text selected
    dfBodyList,   // "Bodies" check list
    dfKindList,   // the second check list (conjunction kind, elongation side, passage kind)
    dfPhaseList,  // "Phases" check list
    dfPairList,   // "Conjunctions" check list
    dfTypeList,   // eclipse type check list
    dfEpochEdit,  // "Year Number" edit of the go-to dialog, its text selected
};

// Why OK did not close a dialog: the text for the message dialog and where the focus goes.
struct TDialogRefusal {
    std::string Message;
    TDialogFocus Focus = TDialogFocus::dfUnchanged;
    friend bool operator==(const TDialogRefusal&, const TDialogRefusal&) = default;
};

// Result of pressing OK: nothing when the dialog closes with OK, otherwise the refusal.
using TDialogOutcome = std::optional<TDialogRefusal>;

// One item of a check list.
struct TCheckItem {
    std::string Caption;
    bool Checked = false;
    friend bool operator==(const TCheckItem&, const TCheckItem&) = default;
};

// The rules of a one-line edit: the text is what the user sees and types; leaving the edit (or OK)
// hands the typed text over and calls Read, which takes it or keeps the value before.
class LineEditRules {
  public:
    virtual ~LineEditRules() = default;
    const std::string& Text() const { return text_; }
    // What the user typed; takes effect on Read.
    void SetText(std::string_view text) { text_ = text; }
    virtual void Read() = 0;

  protected:
    std::string text_;
};

// An edit that holds a decimal year. Read converts the text with "." as separator: a text that is
// no number keeps the previous value, a year outside -3000 .. 3000 is ignored.
class TYearEdit : public LineEditRules {
  public:
    // Accepts x within -3000 .. 3000 inclusive and shows it with two decimals; ignores any other x.
    void SetValue(double x);
    double Value() const { return value_; }
    // Takes the typed text when it is a year of the span; then the text shows the value in effect,
    // so a rejected text ("abc", "3500") gives way to the previous value with two decimals.
    void Read() override;

  private:
    double value_ = 0.0;
};

// The time-range dialog TTimeRangeDlg ("Time Range") of the equinox window.
class TTimeRangeDlgRules {
  public:
    static constexpr std::string_view kCaption = "Time Range";
    void SetStart(double x) { start_.SetValue(x); }
    void SetStop(double x) { stop_.SetValue(x); }
    double Start() const { return start_.Value(); }
    double Stop() const { return stop_.Value(); }
    TYearEdit& StartEdit() { return start_; }
    TYearEdit& StopEdit() { return stop_; }
    static constexpr TDialogFocus InitialFocus() { return TDialogFocus::dfStartEdit; }
    // Reads both edits and puts start and stop in order; never refuses.
    TDialogOutcome OK();

  private:
    TYearEdit start_, stop_;
};

// The go-to dialog TGotoDlg ("Go To") with its "Year Number" edit.
class TGotoDlgRules {
  public:
    static constexpr std::string_view kCaption = "Go To";
    // Like SetStart: only -3000 .. 3000 is accepted.
    void SetEpoch(double x) { epoch_.SetValue(x); }
    double Epoch() const { return epoch_.Value(); }
    TYearEdit& EpochEdit() { return epoch_; }
    static constexpr TDialogFocus InitialFocus() { return TDialogFocus::dfEpochEdit; }
    // Reads the edit; never refuses. The window then moves to Epoch().
    TDialogOutcome OK();

  private:
    TYearEdit epoch_;
};

}  // namespace corvane
