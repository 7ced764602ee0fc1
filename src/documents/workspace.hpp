#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/installation_paths.hpp"
#include "documents/saved_document.hpp"
#include "documents/table_window.hpp"
#include "tables/event_database.hpp"
#include "tables/export_grid.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace pugi {
class xml_node;
}

namespace corvane {

// What the progress window shows during a long operation: it is shown with a message and the
// value 0, follows the values, and is closed at the end (also when the operation fails).
class TProgressSink {
  public:
    virtual ~TProgressSink() = default;
    virtual void ShowProgress(std::string_view message) = 0;
    virtual void SetProgress(int value) = 0;
    virtual void CloseProgress() = 0;
};

// The list order of the ten tables (buttons and menu), by table number.
inline constexpr std::array<int, kTableCount> TableDisplayOrder{0, 2, 1, 3, 6, 5, 7, 4, 8, 9};

// The file a save command writes: a name typed without extension gets ".qlx".
std::string DocumentSaveName(const std::string& typed);

// Moves a file of the program's own that could not be read out of the way of its next version:
// renamed to "<name>.bak" beside it, or, when that exists, "<name>.<local date and time>.bak"
// (with a number added while that exists too). Returns the new path; raises corvane::Error with
// the system's reason when the file cannot be renamed (it then stays where it is).
std::string KeepFileBeside(const std::string& path);

// The state of the tables program's main window without its widgets: formats, time scale, the
// ten table windows, the Delta T source, the program settings and the document operations. The
// Qt main window owns one and presents it; qel-cli uses one to apply saved documents.
class Workspace {
  public:
    // The installation folders and the Delta T data belong to the application and outlive this.
    Workspace(TInstallationPaths& paths, TDeltaTState& deltaT, const TCompanionLookup& lookup,
              std::filesystem::path programFile);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // --- Files of the installation ---
    std::string IniFileName() const { return paths_.ConfigDir + "qel.ini"; }
    std::string CfgFileName() const { return paths_.ConfigDir + "qel.cf"; }
    const TInstallationPaths& Paths() const { return paths_; }

    // --- Database ---
    // Opens DataDir + "qel.mdb" read-only, checks that it holds the ten tables with their
    // fields, and attaches it to the ten tables. False (with the reason in `failure`) when it
    // cannot be opened; the tables then stay detached.
    struct TDatabaseFailure {
        std::string Reason;        // the cause without the path: "the file does not exist.", "no table Table_07."
        bool FileMissing = false;  // no file there: it is still to be computed
    };
    bool OpenDatabase(TDatabaseFailure* failure = nullptr);
    bool DatabaseOpen() const { return database_ != nullptr; }
    const std::string& DatabaseName() const { return databaseName_; }

    // --- Formats, time scale and Delta T ---
    // Every change of what the tables' cells show reaches the tables' listeners: each table hears
    // once before and once after the whole operation (see EventTable::BeginUpdate).
    const TDisplayFormats& Formats() const { return formats_; }
    TAngleFormat AngleFormat() const { return formats_.AngleFormat; }
    TDateTimeFmt DateTimeFmt() const { return formats_.DateTimeFmt; }
    // Store the formats; the rows stay, every table's cells read anew.
    void SetFormats(const TDisplayFormats& formats);
    void SetAngleFormat(TAngleFormat f);
    void SetDateTimeFmt(TDateTimeFmt f);
    bool UseET() const { return useET_; }
    // False until a document was loaded or a time scale chosen: neither menu entry is checked.
    bool TimeScaleChosen() const { return timeScaleChosen_; }
    // Sets the time scale of all ten tables, even those that already have it. Each table stays on
    // the event it showed (EventTable::MoveToMark).
    void SetUseET(bool value);
    // Re-runs every table's query (after new formats or a new Delta T source); each table stays on
    // the event it showed.
    void RecalculateAllTables();
    const TDeltaTState& DeltaT() const { return deltaT_; }
    // Loads the Delta T file `path` (full path; its errors raise corvane::Error as LoadDeltaTTable
    // says, the switch is then left as it was) and sets the internal-table switch. The tables'
    // queries are not re-run: call RecalculateAllTables; the listeners hear of the change now.
    void SetDeltaTSource(const std::string& path, bool useInternalDeltaTTable);
    // Lets `edit` change a copy of the Delta T data (the Delta T dialog loads files and sets the
    // switch on it), then puts the copy in place, with one notification per table; returns what
    // `edit` returns. An exception from `edit` changes nothing.
    bool EditDeltaT(const std::function<bool(TDeltaTState&)>& edit);

    // --- Table windows ---
    TTableWindow& Window(int number);
    const TTableWindow& Window(int number) const;
    void CloseAllTables();

    // --- Documents ---
    const std::string& ActiveFileName() const { return activeFileName_; }
    void SetActiveFileName(std::string path) { activeFileName_ = std::move(path); }
    // By extension: ".qlx" loads, ".qel" is converted first; others and missing files do nothing.
    void OpenFile(const std::string& path);
    // Reads a document into the program; a missing file does nothing, a malformed one raises
    // corvane::Error before anything has changed. A Delta T file that does not load raises its
    // loader's error once the formats are applied (all windows hidden, their settings kept).
    void LoadDocument(const std::string& path);
    // Writes the current state as a document (whole-file replacement).
    void SaveDocument(const std::string& path);
    // The header values a saved document gets now (the Delta T file without its folder, empty
    // when none is loaded).
    TDocumentHeader DocumentHeader() const;
    // Applies a document's header: formats first, then the Delta T file from DeltaTDir, the
    // internal-table switch and the time scale (queries not re-run). Without `deltaTFailure` the
    // error of a Delta T file that does not load ends the applying; with it, the loader's message
    // goes there and the start's Delta T source (UseStartDeltaT) takes the file's place.
    void ApplyDocumentHeader(const TDocumentHeader& header, std::string* deltaTFailure = nullptr);
    // The start document: without argument "qel.ini"; otherwise the argument (a bare file name is
    // taken from DocumentsDir, blanks at both ends trimmed) through OpenFile. A Delta T file of the
    // document that does not load does not stop the start: the rest of the document is applied
    // with the start's Delta T source. An argument that is missing, a folder, of another kind, not
    // XML or not convertible is said, and the start goes on with "qel.ini" instead. A qel.ini that cannot be applied whole (not readable, not
    // XML, a Delta T file that does not load) is kept beside under another name (KeepFileBeside),
    // since closing replaces it. Returns what the start tells the user once, one paragraph per
    // matter (empty when all went as asked).
    std::vector<std::string> OpenStartDocument(const std::optional<std::string>& argument);
    // The Delta T source of a first start: the built-in table and, when it loads, the default file
    // of a document ("JPL HORIZONS" in DeltaTDir). Without that file a loaded table stays (after a
    // failed load there is none). Returns the loader's message when the file is there but faulty.
    std::optional<std::string> UseStartDeltaT();
    // The converter's command line for a release-1 document.
    std::string ConverterCommandLine(const std::string& legacyPath) const;

    // --- Program settings ("qel.cf") ---
    int MainLeft() const { return mainLeft_; }
    int MainTop() const { return mainTop_; }
    void SetMainPosition(int left, int top) { mainLeft_ = left, mainTop_ = top; }
    bool AutoDetectPathToZR() const { return autoDetectPathToZR_; }
    // The session's printer and paper, which printer set-up, the previews, printing and PDF share:
    // the printer's name (empty: the system's default printer) and the paper's name ("A4",
    // "Letter"; empty: A4). Kept in qel.cf as "Printer" and "PaperSize".
    const std::string& PrinterName() const { return printerName_; }
    const std::string& PaperSize() const { return paperSize_; }
    void SetPrinterChoice(std::string printer, std::string paper) {
        printerName_ = std::move(printer), paperSize_ = std::move(paper);
    }
    // Reads "qel.cf" (creating it with the empty root when it is missing). One that cannot be read
    // is kept beside under another name, its values take their defaults, and the returned text
    // says so once.
    std::optional<std::string> ReadProgramSettings();
    void WriteProgramSettings() const;
    // The user's place (none until one is set): kept in the program settings and in documents; a
    // document without one leaves the place as it is. The ten tables show their local columns for
    // it; a new place re-runs the queries of the tables that list only the events seen from it.
    const std::optional<sky::UserPlace>& UserPlace() const { return place_; }
    void SetUserPlace(std::optional<sky::UserPlace> place);
    // The place's sky that the tables' local columns read (nullptr without a place).
    TLocalSky* LocalSky() const { return localSky_.get(); }
    // False when the file of the settings or of the arrangement could not be read at start nor be
    // kept under another name: closing then leaves it as it is rather than destroy it.
    bool CfgFileReplaceable() const { return cfgReplaceable_; }
    bool IniFileReplaceable() const { return iniReplaceable_; }
    // The companion location command after OK: stores the choice and the folder and, for a
    // non-empty folder, checks it (a companion whose Temporary folder cannot be written is only
    // unavailable, with its reason in the paths). Returns ZRAvailable for the caller to apply.
    bool ApplyCompanionLocation(bool autoDetect, std::string folder);

    // --- Export ---
    // The table window's export (see ExportTableWindow): decimal angles in the file, the shared
    // formats and the other nine tables untouched.
    std::optional<std::string> ExportTableWindow(int number, TExportFormat format,
                                                 const std::filesystem::path& path);

    // --- Progress ---
    void SetProgressSink(TProgressSink* sink) { progress_ = sink; }

  private:
    class ProgressScope;
    void OpenFileAt(const std::string& path, std::string* deltaTFailure);
    void LoadDocumentAt(const std::string& path, std::string* deltaTFailure);
    std::vector<std::string> OpenIniFileAtStart();
    void ReadProgramSettingValues(const pugi::xml_node& root);
    class AllTablesUpdate;
    // Gives the tables the sky of the place in force (a new one when the place changed).
    void ApplyPlaceToTables();

    TInstallationPaths& paths_;
    TDeltaTState& deltaT_;
    const TCompanionLookup& lookup_;
    std::filesystem::path programFile_;
    TDisplayFormats formats_;
    bool useET_ = false;
    bool timeScaleChosen_ = false;
    std::string databaseName_;
    std::unique_ptr<EventDatabase> database_;
    std::unique_ptr<TLocalSky> localSky_;  // before the tables, which keep a pointer to it
    std::array<std::unique_ptr<TTableWindow>, kTableCount> forms_;
    std::string activeFileName_;
    int mainLeft_ = 1;
    int mainTop_ = 1;
    bool autoDetectPathToZR_ = true;
    std::optional<sky::UserPlace> place_;
    bool cfgReplaceable_ = true;
    bool iniReplaceable_ = true;
    std::string printerName_;
    std::string paperSize_;
    TProgressSink* progress_ = nullptr;
};

}  // namespace corvane
