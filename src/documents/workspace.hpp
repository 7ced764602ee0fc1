#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "documents/installation_paths.hpp"
#include "documents/table_window.hpp"
#include "tables/event_database.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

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

// The content text a table configuration document carries.
inline constexpr std::string_view DocumentContent = "Corvane Astronomical Tables Document File";

// What a document's "Format", "DeltaT" and "UseET" elements say, with their defaults.
struct TDocumentHeader {
    TDisplayFormats Formats;                  // stored as read, also outside the enumerations
    std::string DeltaTFile = "JPL HORIZONS";  // a file name in DeltaTDir (any folder part dropped)
    bool UseInternalDeltaTTable = true;
    bool UseET = false;
};
TDocumentHeader ReadDocumentHeaderValues(pugi::xml_node root);

// The file a save command writes: a name typed without extension gets ".qlx".
std::string DocumentSaveName(const std::string& typed);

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
    std::string IniFileName() const { return paths_.InstallationDir + "qel.ini"; }
    std::string CfgFileName() const { return paths_.InstallationDir + "qel.cf"; }
    const TInstallationPaths& Paths() const { return paths_; }

    // --- Database ---
    // Opens InstallationDir + "qel.mdb" read-only, checks that it holds the ten tables with their
    // fields, and attaches it to the ten tables. False (with
    // the database's reason in `reason`) when it cannot be opened; the tables then stay detached.
    bool OpenDatabase(std::string* reason = nullptr);
    bool DatabaseOpen() const { return database_ != nullptr; }
    const std::string& FDatabaseName() const { return databaseName_; }

    // --- Formats and time scale ---
    TDisplayFormats& Formats() { return formats_; }
    TAngleFormat FAngleFormat() const { return formats_.AngleFormat; }
    TDateTimeFmt FDateTimeFmt() const { return formats_.DateTimeFmt; }
    void SetAngleFormat(TAngleFormat f) { formats_.AngleFormat = f; }
    void SetDateTimeFmt(TDateTimeFmt f) { formats_.DateTimeFmt = f; }
    bool FUseET() const { return useET_; }
    // False until a document was loaded or a time scale chosen: neither menu entry is checked.
    bool TimeScaleChosen() const { return timeScaleChosen_; }
    // Sets the time scale of all ten tables, even those that already have it.
    void UseET(bool value);
    // Re-runs every table's query (after new formats or a new Delta T source).
    void RecalculateAllTables();
    TDeltaTState& DeltaT() { return deltaT_; }

    // --- Table windows ---
    TTableWindow& Window(int number);
    const TTableWindow& Window(int number) const;
    void CloseAllTables();

    // --- Documents ---
    const std::string& FActiveFileName() const { return activeFileName_; }
    void SetActiveFileName(std::string path) { activeFileName_ = std::move(path); }
    // By extension: ".qlx" loads, ".qel" is converted first; others and missing files do nothing.
    void OpenFile(const std::string& path);
    // Reads a document into the program; a missing file does nothing, a malformed one raises
    // corvane::Error before anything has changed.
    void LoadDocument(const std::string& path);
    // Writes the current state as a document (whole-file replacement).
    void SaveDocument(const std::string& path);
    void ReadDocumentHeader(pugi::xml_node root);
    void WriteDocumentHeader(pugi::xml_node root) const;
    void ReadWindowVisibility(pugi::xml_node root);
    void WriteWindowVisibility(pugi::xml_node root) const;
    // The start document: without argument "qel.ini"; otherwise the argument (a bare file name is
    // taken from DocumentsDir, blanks at both ends trimmed) through OpenFile.
    void OpenStartDocument(const std::optional<std::string>& argument);
    // The converter's command line for a release-1 document.
    std::string ConverterCommandLine(const std::string& legacyPath) const;

    // --- Program settings ("qel.cf") ---
    int MainLeft() const { return mainLeft_; }
    int MainTop() const { return mainTop_; }
    void SetMainPosition(int left, int top) { mainLeft_ = left, mainTop_ = top; }
    bool FAutoDetectPathToZR() const { return autoDetectPathToZR_; }
    void ReadProgramSettings();
    void WriteProgramSettings() const;
    // The companion location command after OK: stores the choice and the folder and, for a
    // non-empty folder, checks it. Returns ZRAvailable for the caller to apply to the tables.
    bool ApplyCompanionLocation(bool autoDetect, std::string folder);

    // --- Progress ---
    void SetProgressSink(TProgressSink* sink) { progress_ = sink; }

  private:
    class ProgressScope;

    TInstallationPaths& paths_;
    TDeltaTState& deltaT_;
    const TCompanionLookup& lookup_;
    std::filesystem::path programFile_;
    TDisplayFormats formats_;
    bool useET_ = false;
    bool timeScaleChosen_ = false;
    std::string databaseName_;
    std::unique_ptr<EventDatabase> database_;
    std::array<std::unique_ptr<TTableWindow>, kTableCount> forms_;
    std::string activeFileName_;
    int mainLeft_ = 1;
    int mainTop_ = 1;
    bool autoDetectPathToZR_ = true;
    TProgressSink* progress_ = nullptr;
};

}  // namespace corvane
