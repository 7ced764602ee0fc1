#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/installation_paths.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace corvane {

// The rules of the three settings dialogs of the main window, without widgets: the Qt dialogs
// show what these hold, report clicks and typed texts, and ask what OK does.

// ---- "Formatting" ----

// Two radio groups. The "Date and Time" items stand for the codes 0, 1 and 3; code 2 (time only),
// which a document may carry, is not offered.
class TFormattingDlgRules {
  public:
    static constexpr std::string_view kCaption = "Formatting";
    static constexpr std::string_view kAngleCaption = "Angles";
    static constexpr std::string_view kDateTimeCaption = "Date and Time";
    static constexpr std::array<std::string_view, 2> kAngleItems{"Sexagesimal", "Decimal"};
    static constexpr std::array<std::string_view, 3> kDateTimeItems{"Date and Time", "Date only",
                                                                    "Decimal Year Number"};
    // The format each "Date and Time" item stands for.
    static constexpr std::array<TDateTimeFmt, 3> kDateTimeCodes{dtfDateTime, dtfDate, dtfYear};

    // Store the value and select the item of that index, as a radio group does: an index beyond the
    // last selects the last (so code 2 and code 3 both show "Decimal Year Number"), a negative one
    // selects none.
    void SetAngleFormat(TAngleFormat value);
    void SetDateTimeFmt(TDateTimeFmt value);
    TAngleFormat AngleFormat() const { return angleFormat_; }
    TDateTimeFmt DateTimeFmt() const { return dateTimeFmt_; }

    // The selected items (-1: none) and the user's clicks on them.
    int AngleItem() const { return angleItem_; }
    int DateTimeItem() const { return dateTimeItem_; }
    void ClickAngleItem(int item);
    void ClickDateTimeItem(int item);

    // OK: the formats become what the selected items stand for; a group with no item selected
    // keeps its format.
    void OK();

  private:
    TAngleFormat angleFormat_ = afmSexagesimal;
    TDateTimeFmt dateTimeFmt_ = dtfDateTime;
    int angleItem_ = -1;
    int dateTimeItem_ = -1;
};

// ---- "delta T" ----

// The file list of the Delta T folder, the internal-table switch and the loading of the chosen file.
//
// The switch acts at once, also when the dialog is then cancelled. OK and a double click load the
// chosen file (OK without a choice reloads the file in use); a file that does not load is
// reported with the loader's message, and the Delta T source found when the dialog opened is put
// back at once, so the tables never go on with an emptied user table. The dialog then stays open
// for another choice. Cancel, Escape and the close box always close: since a failed load is undone
// at once, closing without OK leaves the Delta T source as the dialog found it (only the switch
// keeps its new state).
class TDeltaTDlgRules {
  public:
    static constexpr std::string_view kCaption = "delta T";
    static constexpr std::string_view kGroupCaption = "delta T determination";

    // `deltaTDir` is the Delta T folder (ending with the separator).
    TDeltaTDlgRules(TDeltaTState& deltaT, std::string deltaTDir);
    // The user's folder and the installation's one, listed together; a file of the user's folder
    // hides the installation's file of the same name. An empty `installedDir` lists one folder.
    TDeltaTDlgRules(TDeltaTState& deltaT, std::string deltaTDir, std::string installedDir);
    ~TDeltaTDlgRules();

    // "from 1620 use internal delta T table  (v" + the built-in table's version + ")".
    std::string CheckBoxCaption() const;

    // On showing: the files of the folder (regular files, not hidden, sorted by name without regard
    // to case), the file in use selected when it is one of them, DeltaTFile the file in use, the
    // check box as the switch stands.
    void Show();
    const std::vector<std::string>& FileNames() const { return files_; }
    int SelectedFile() const { return selected_; }  // -1: none
    // The full path that OK loads.
    const std::string& DeltaTFile() const { return deltaTFile_; }
    bool InternalTableChecked() const { return deltaT_.UseInternalDeltaTTable(); }

    void ClickFile(std::size_t index);
    // The switch of the built-in table, applied at once.
    void ClickInternalTable(bool checked);

    // OK: loads DeltaTFile. Nothing when it loaded (the dialog closes with OK), else the loader's
    // message (the dialog stays open; the source found at opening is back in use).
    std::optional<std::string> OK();
    // A double click on a file: the click, then OK.
    std::optional<std::string> DoubleClickFile(std::size_t index);

  private:
    void SelectFileInUse();

    TDeltaTState& deltaT_;
    std::vector<std::string> dirs_;
    std::vector<std::string> files_;
    std::vector<std::string> filePaths_;  // the full path of each listed file
    int selected_ = -1;
    std::string deltaTFile_;
    std::unique_ptr<TDeltaTState> atOpening_;  // restored after a failed load
};

// ---- "Corvane Ephemeris Installation" ----

// The companion's web page, opened by the dialog's link.
inline constexpr std::string_view kCompanionWebPage = "https://corvane.org/ephemeris/";

// The status line under the folder field: its text and colour (0xRRGGBB).
struct TZRStatusLine {
    std::string Text;
    unsigned Colour;
};
inline constexpr unsigned kStatusBlack = 0x000000;
inline constexpr unsigned kStatusRed = 0xFF0000;
TZRStatusLine ZRStatusLine(ZRCheckResult result);

// "Auto-detect", the folder field (disabled while auto-detect is checked) and its status line.
class TPathToZRDlgRules {
  public:
    static constexpr std::string_view kCaption = "Corvane Ephemeris Installation";
    static constexpr std::string_view kAutoDetectCaption = "Auto-detect";
    static constexpr std::string_view kFolderLabel = "Corvane Ephemeris installation directory";
    static constexpr std::string_view kLinkCaption = "visit Corvane Ephemeris home page";

    explicit TPathToZRDlgRules(const TCompanionLookup& lookup);

    // Stores the value, sets the check box and enables the field exactly when it is false; when that
    // changes the check box, it acts as the user's click on it.
    void SetAutoDetectPathToZR(bool value);
    // Stores the path with a final separator, puts it into the field and checks it.
    void SetZRInstallationPath(std::string path);
    bool AutoDetectPathToZR() const { return autoDetect_; }
    const std::string& ZRInstallationPath() const { return path_; }

    // A click on "Auto-detect": checked detects the folder through the companion lookup.
    void ClickAutoDetect(bool checked);
    // Every change of the field's text (typing, browsing, SetZRInstallationPath).
    void FieldTextChanged(std::string text);

    bool AutoDetectChecked() const { return autoDetectBox_; }
    bool FieldEnabled() const { return !autoDetectBox_; }
    const std::string& FieldText() const { return fieldText_; }
    ZRCheckResult Status() const { return status_; }
    // The check's line; a companion that was found but cannot take documents (its Temporary folder
    // cannot be written) shows that reason in red instead.
    TZRStatusLine StatusLine() const;

  private:
    const TCompanionLookup& lookup_;
    bool autoDetect_ = false;
    bool autoDetectBox_ = false;
    std::string path_;
    std::string fieldText_;
    ZRCheckResult status_ = zrNotFound;
    std::string problem_;  // why the found companion cannot take documents, or empty
};

}  // namespace corvane
