#include "documents/workspace.hpp"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "documents/document_xml.hpp"
#include "documents/run_process.hpp"
#include "tables/export_snapshot.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/error.hpp"
#include "xmlio/xml_document.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane {

using namespace xmlio;
namespace fs = std::filesystem;

// Shows the progress window for one operation and closes it however the operation ends.
class Workspace::ProgressScope {
  public:
    ProgressScope(TProgressSink* sink, std::string_view message) : sink_(sink) {
        if (sink_ == nullptr) return;
        sink_->ShowProgress(message);
        sink_->SetProgress(0);
    }
    ~ProgressScope() {
        if (sink_ != nullptr) sink_->CloseProgress();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Set(int value) {
        if (sink_ != nullptr) sink_->SetProgress(value);
    }

  private:
    TProgressSink* sink_;
};

// Holds the notifications of all ten tables for one operation (see EventTable::BeginUpdate).
class Workspace::AllTablesUpdate {
  public:
    explicit AllTablesUpdate(Workspace& ws) : ws_(ws) {
        for (auto& w : ws_.forms_) w->Table.BeginUpdate();
    }
    ~AllTablesUpdate() {
        for (auto& w : ws_.forms_) w->Table.EndUpdate();
    }
    AllTablesUpdate(const AllTablesUpdate&) = delete;
    AllTablesUpdate& operator=(const AllTablesUpdate&) = delete;

  private:
    Workspace& ws_;
};

namespace {

constexpr std::string_view kCalculating = "Calculating. Please wait.";
constexpr std::string_view kOpening = "Opening file. Please wait.";

// A file, not a folder: a folder in place of a document is passed over like a missing file.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec) && !fs::is_directory(path, ec);
}

}  // namespace

Workspace::Workspace(TInstallationPaths& paths, TDeltaTState& deltaT, const TCompanionLookup& lookup,
                     std::filesystem::path programFile)
    : paths_(paths), deltaT_(deltaT), lookup_(lookup), programFile_(std::move(programFile)) {
    for (int n = 0; n < kTableCount; ++n) {
        forms_[static_cast<std::size_t>(n)] = std::make_unique<TTableWindow>(n, formats_, deltaT_, nullptr);
    }
}

Workspace::~Workspace() = default;

bool Workspace::OpenDatabase(TDatabaseFailure* failure) {
    databaseName_ = paths_.DataDir + "qel.mdb";
    const auto fail = [&](std::string reason, bool missing) {
        if (failure != nullptr) *failure = TDatabaseFailure{std::move(reason), missing};
        return false;
    };
    std::unique_ptr<EventDatabase> database;
    try {
        database = std::make_unique<EventDatabase>(databaseName_);
    } catch (const DatabaseOpenError& e) {
        return fail(e.Reason(), e.FileMissing());
    }
    // Every table with every field its window reads, so that a database without them is refused
    // here rather than by each window's first query.
    for (int n = 0; n < kTableCount; ++n) {
        const TTableSpec& definition = TableSpec(n);
        const std::string table(definition.TableName);
        try {
            database->Query("SELECT * FROM " + table + " WHERE 0", definition.StoredFields);
        } catch (const Error& e) {
            std::string why = e.what();
            constexpr std::string_view prefix = "Database error: ";
            if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
            if (why.rfind("no such table", 0) == 0) return fail("no table " + table + ".", false);
            return fail("the table " + table + " cannot serve: " + why, false);
        }
    }
    database_ = std::move(database);
    for (auto& w : forms_) w->Table.SetDatabase(database_.get());
    return true;
}

TTableWindow& Workspace::Window(int number) {
    if (number < 0 || number >= kTableCount) throw Error("No table window " + std::to_string(number));
    return *forms_[static_cast<std::size_t>(number)];
}

const TTableWindow& Workspace::Window(int number) const {
    if (number < 0 || number >= kTableCount) throw Error("No table window " + std::to_string(number));
    return *forms_[static_cast<std::size_t>(number)];
}

void Workspace::CloseAllTables() {
    for (auto& w : forms_) w->Placement.Visible = false;
}

void Workspace::SetFormats(const TDisplayFormats& formats) {
    AllTablesUpdate update(*this);
    formats_ = formats;
}

void Workspace::SetAngleFormat(TAngleFormat f) {
    AllTablesUpdate update(*this);
    formats_.AngleFormat = f;
}

void Workspace::SetDateTimeFmt(TDateTimeFmt f) {
    AllTablesUpdate update(*this);
    formats_.DateTimeFmt = f;
}

void Workspace::SetDeltaTSource(const std::string& path, bool useInternalDeltaTTable) {
    AllTablesUpdate update(*this);
    deltaT_.LoadDeltaTTable(path);
    deltaT_.SetUseInternalDeltaTTable(useInternalDeltaTTable);
}

bool Workspace::EditDeltaT(const std::function<bool(TDeltaTState&)>& edit) {
    TDeltaTState edited = deltaT_;
    const bool result = edit(edited);
    AllTablesUpdate update(*this);
    deltaT_ = edited;
    return result;
}

std::optional<std::string> Workspace::ExportTableWindow(int number, TExportFormat format,
                                                        const std::filesystem::path& path) {
    return corvane::ExportTableWindow(Window(number).Table, formats_, format, path);
}

void Workspace::SetUseET(bool value) {
    useET_ = value;
    timeScaleChosen_ = true;
    AllTablesUpdate update(*this);
    ProgressScope progress(progress_, kCalculating);
    for (int n = 0; n < kTableCount; ++n) {
        progress.Set(8 * (n + 1));
        // Each window stays on the event it showed: only its cells change.
        EventTable& table = Window(n).Table;
        const TRowMark mark = table.CurrentRowMark();
        table.SetUseET(value);
        table.MoveToMark(mark);
    }
}

void Workspace::ApplyPlaceToTables() {
    if (place_.has_value() == (localSky_ != nullptr) && (!place_ || localSky_->Place() == *place_)) return;
    AllTablesUpdate update(*this);
    for (auto& w : forms_) w->Table.SetLocalSky(nullptr);
    localSky_.reset();
    if (place_) localSky_ = std::make_unique<TLocalSky>(*place_);
    for (auto& w : forms_) w->Table.SetLocalSky(localSky_.get());
}

void Workspace::SetUserPlace(std::optional<sky::UserPlace> place) {
    place_ = std::move(place);
    ApplyPlaceToTables();
    AllTablesUpdate update(*this);
    for (auto& w : forms_)
        if (w->Table.State().SeenOnly && DatabaseOpen()) w->Table.CalculateKeepingRow();
}

void Workspace::RecalculateAllTables() {
    AllTablesUpdate update(*this);
    ProgressScope progress(progress_, kCalculating);
    for (int n = 0; n < kTableCount; ++n) {
        progress.Set(8 * (n + 1));
        Window(n).Table.CalculateKeepingRow();
    }
}

std::string Workspace::ConverterCommandLine(const std::string& legacyPath) const {
    return paths_.ProgramDir + "zrx \"" + legacyPath + "\" \"" + paths_.TemporaryDir + "\"";
}

void Workspace::OpenFile(const std::string& path) {
    OpenFileAt(path, nullptr);
}

void Workspace::OpenFileAt(const std::string& path, std::string* deltaTFailure) {
    if (!FileExists(path)) return;
    const std::string extension = AsciiLowerCase(fs::path(path).extension().string());
    if (extension == ".qlx") {
        LoadDocumentAt(path, deltaTFailure);
        activeFileName_ = path;
    } else if (extension == ".qel") {
        // The converter's argument rules cannot carry a double quote; one in the name would end the
        // argument early and pass the rest as further arguments.
        if (path.find('"') != std::string::npos) {
            throw Error("The file \"" + path +
                        "\" cannot be converted: its name contains a double quote character.");
        }
        const std::string converted = fs::path(path).stem().string() + ".qlx";
        // The output of an earlier conversion of a file of that name must not pass for this one's.
        std::error_code ec;
        fs::remove(paths_.TemporaryDir + converted, ec);
        std::string said;
        const int status = RunProcessCapturing(ConverterCommandLine(path), said);
        if (!FileExists(paths_.TemporaryDir + converted)) {
            // The converter says why on its output (its window closes by itself).
            while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
            throw Error("The file \"" + path + "\" could not be converted into a table document" +
                        (said.empty() ? " (the converter ended with status " + std::to_string(status) + ")."
                                      : ":\r\n" + said));
        }
        LoadDocumentAt(paths_.TemporaryDir + converted, deltaTFailure);
        activeFileName_ = paths_.DocumentsDir + converted;
    }
}

void Workspace::LoadDocument(const std::string& path) {
    LoadDocumentAt(path, nullptr);
}

void Workspace::LoadDocumentAt(const std::string& path, std::string* deltaTFailure) {
    if (!FileExists(path)) return;
    // Parsing comes first, so that a malformed file changes nothing.
    const XmlDocument doc = XmlDocument::Load(path);
    const pugi::xml_node root = doc.Root();
    CloseAllTables();
    AllTablesUpdate update(*this);
    ProgressScope progress(progress_, kOpening);
    ApplyDocumentHeader(ReadDocumentHeaderValues(root), deltaTFailure);
    for (int n = 0; n < kTableCount; ++n) {
        ReadIniFile(Window(n), GetChildNode(root, WindowElementName(n)));
        progress.Set(8 * (n + 1));
    }
    for (int n = 0; n < kTableCount; ++n) {
        Window(n).Placement.Visible =
            ReadBoolNode(GetChildNode(root, WindowElementName(n)), "Visible", false);
    }
}

void Workspace::SaveDocument(const std::string& path) {
    XmlDocument doc = XmlDocument::Create("QELDocument");
    pugi::xml_node root = doc.Root();
    WriteDocumentHeaderValues(root, DocumentHeader());
    for (int n = 0; n < kTableCount; ++n) {
        WriteIniFile(Window(n), root.append_child(WindowElementName(n).c_str()));
    }
    for (int n = 0; n < kTableCount; ++n) {
        WriteBoolNode(GetChildNode(root, WindowElementName(n)), "Visible", Window(n).Placement.Visible);
    }
    if (place_) WritePlaceNode(root, *place_);
    doc.Save(path);
}

std::string DocumentSaveName(const std::string& typed) {
    return fs::path(typed).has_extension() ? typed : typed + ".qlx";
}

TDocumentHeader Workspace::DocumentHeader() const {
    TDocumentHeader h;
    h.Formats = formats_;
    // The file in use: one whose load failed is not in use, although the table keeps its name.
    const TDeltaTTable& table = deltaT_.DeltaTTable();
    h.DeltaTFile = table.IsLoaded ? fs::path(table.FileName).filename().string() : std::string();
    h.UseInternalDeltaTTable = deltaT_.UseInternalDeltaTTable();
    h.UseET = useET_;
    h.Place = place_;
    return h;
}

void Workspace::ApplyDocumentHeader(const TDocumentHeader& h, std::string* deltaTFailure) {
    AllTablesUpdate update(*this);
    if (h.Place) place_ = h.Place;
    ApplyPlaceToTables();
    // The formats are applied before the Delta T file is loaded, whose error ends the applying.
    formats_ = h.Formats;
    try {
        deltaT_.LoadDeltaTTable(DeltaTFilePath(paths_, h.DeltaTFile));
        deltaT_.SetUseInternalDeltaTTable(h.UseInternalDeltaTTable);
    } catch (const Error& e) {
        if (deltaTFailure == nullptr) throw;
        // The document's switch belonged to its file: the start's source replaces both. A document
        // that names no file (or an empty one: none was in use) and an installation without the
        // default file start silently as a first start there does.
        const bool defaultMissing =
            h.DeltaTFile == TDocumentHeader().DeltaTFile && !FileExists(DeltaTFilePath(paths_, h.DeltaTFile));
        if (!defaultMissing) *deltaTFailure = e.what();
        UseStartDeltaT();
    }
    useET_ = h.UseET;
    timeScaleChosen_ = true;
}

std::optional<std::string> Workspace::UseStartDeltaT() {
    AllTablesUpdate update(*this);
    deltaT_.SetUseInternalDeltaTTable(TDocumentHeader().UseInternalDeltaTTable);
    const std::string file = DeltaTFilePath(paths_, TDocumentHeader().DeltaTFile);
    // Without the default file the formulas stay before 1620, silently, as at every first start of
    // an installation without it.
    if (deltaT_.DeltaTTable().IsLoaded && deltaT_.DeltaTTable().FileName == file) return std::nullopt;
    if (!FileExists(file)) return std::nullopt;
    try {
        deltaT_.LoadDeltaTTable(file);
    } catch (const Error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

namespace {

// What the start says after a document's Delta T file did not load.
std::string DeltaTReplacedNotice(const std::string& failure, const TDeltaTState& deltaT) {
    std::string text = failure + "\r\n\r\nThe tables use the built-in Delta T table";
    if (deltaT.DeltaTTable().IsLoaded)
        text += " and \"" + fs::path(deltaT.DeltaTTable().FileName).filename().string() + "\"";
    return text + " instead.";
}

}  // namespace

std::string KeepFileBeside(const std::string& path) {
    std::error_code ec;
    std::string kept = path + ".bak";
    if (fs::exists(kept, ec) || fs::is_symlink(kept, ec)) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32] = {};
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
        kept = path + "." + stamp + ".bak";
        for (int n = 2; fs::exists(kept, ec) || fs::is_symlink(kept, ec); ++n)
            kept = path + "." + stamp + "-" + std::to_string(n) + ".bak";
    }
    fs::rename(path, kept, ec);
    if (ec) throw Error("Cannot rename the file \"" + path + "\" to \"" + kept + "\": " + ec.message());
    return kept;
}

namespace {

// What the start adds to a notice about a file of its own it could not use whole: where the file
// is kept; or, when it cannot be moved, that it stays as it is (and `replaceable` turns false).
std::string KeptNotice(const std::string& path, bool& replaceable) {
    try {
        return "The file is kept as \"" + KeepFileBeside(path) + "\".";
    } catch (const Error& e) {
        replaceable = false;
        return std::string(e.what()) + "\r\nThe file stays as it is and is not replaced when the program closes.";
    }
}

}  // namespace

std::vector<std::string> Workspace::OpenIniFileAtStart() {
    std::vector<std::string> notices;
    const std::string ini = IniFileName();
    if (!FileExists(ini)) {
        // A new installation has no qel.ini: start as a document without "DeltaT" element does,
        // with "JPL HORIZONS", rather than leave every instant before 1620 to the formulas.
        if (auto failure = UseStartDeltaT()) notices.push_back(*failure);
        return notices;
    }
    std::string deltaTFailure;
    try {
        LoadDocumentAt(ini, &deltaTFailure);
    } catch (const std::exception& e) {
        // Nothing of it, or not all of it, was applied: what the windows hold would replace it.
        // At start only a document's header marks the time scale chosen: unmarked, none was read.
        const bool untouched = !timeScaleChosen_;
        if (untouched) {
            if (auto failure = UseStartDeltaT()) notices.push_back(*failure);
        }
        notices.insert(notices.begin(), "The arrangement of the last session could not be read" +
                                            std::string(untouched ? "" : " whole") + ":\r\n" + e.what() +
                                            "\r\n\r\nThe tables start with " +
                                            (untouched ? "their defaults. " : "what could be read. ") +
                                            KeptNotice(ini, iniReplaceable_));
        return notices;
    }
    if (!deltaTFailure.empty()) {
        notices.push_back(DeltaTReplacedNotice(deltaTFailure, deltaT_) +
                          " The rest of the last session's arrangement is restored. " +
                          KeptNotice(ini, iniReplaceable_));
    }
    return notices;
}

std::vector<std::string> Workspace::OpenStartDocument(const std::optional<std::string>& argument) {
    if (!argument) return OpenIniFileAtStart();
    std::vector<std::string> notices;
    std::string path = *argument;
    if (!fs::path(TrimBlanksOnly(path)).has_parent_path()) path = paths_.DocumentsDir + path;
    path = std::string(TrimBlanksOnly(path));
    // What the start cannot open is said (the tables then start at their defaults, qel.ini unread).
    std::error_code ec;
    const std::string extension = AsciiLowerCase(fs::path(path).extension().string());
    if (fs::is_directory(path, ec)) {
        notices.push_back("\"" + path + "\" is a folder, not a table document.");
    } else if (!fs::exists(path, ec)) {
        notices.push_back("The table document \"" + path + "\" does not exist.");
    } else if (extension != ".qlx" && extension != ".qel") {
        notices.push_back("\"" + path +
                          "\" is not a table document: the tables open .qlx documents and convert .qel "
                          "documents of release 1.");
    }
    if (notices.empty()) {
        std::string deltaTFailure;
        try {
            OpenFileAt(path, &deltaTFailure);
            if (!deltaTFailure.empty()) notices.push_back(DeltaTReplacedNotice(deltaTFailure, deltaT_));
            return notices;
        } catch (const Error& e) {
            // Not XML, not convertible: nothing of it was applied.
            if (timeScaleChosen_) throw;  // a document partly applied: as when opened from the menu
            notices.push_back(e.what());
        }
    }
    // Rather than start empty (and replace the last session's arrangement when closing), the start
    // goes on with that arrangement.
    notices.back() += "\r\nThe tables open with the arrangement of the last session.";
    for (std::string& notice : OpenIniFileAtStart()) notices.push_back(std::move(notice));
    return notices;
}

std::optional<std::string> Workspace::ReadProgramSettings() {
    const std::string cfg = CfgFileName();
    std::error_code ec;
    if (!fs::exists(cfg, ec) && !fs::is_symlink(cfg, ec))
        CreateXMLFile(cfg, "1.0", "windows-1252", "QELConfiguration");
    std::optional<XmlDocument> loaded;
    std::optional<std::string> notice;
    try {
        loaded.emplace(XmlDocument::Load(cfg));
    } catch (const Error& e) {
        // Read as the empty root: every value its default. The file stays beside for the user.
        notice = "The program settings could not be read:\r\n" + std::string(e.what()) +
                 "\r\n\r\nThe main window's place and the location of Corvane Ephemeris take their "
                 "defaults. " +
                 KeptNotice(cfg, cfgReplaceable_);
        loaded.emplace(XmlDocument::Create("QELConfiguration"));
    }
    ReadProgramSettingValues(loaded->Root());
    return notice;
}

void Workspace::ReadProgramSettingValues(const pugi::xml_node& root) {
    mainLeft_ = ReadIntegerNode(root, "Left", 1);
    mainTop_ = ReadIntegerNode(root, "Top", 1);
    autoDetectPathToZR_ = ReadBoolNode(root, "AutoDetectPathToZR", true);
    paths_.ZRInstallationDir = ReadStringNode(root, "PathToZR", paths_.ZRInstallationDir);
    place_ = ReadPlaceNode(root);
    ApplyPlaceToTables();
    printerName_ = ReadStringNode(root, "Printer", "");
    paperSize_ = ReadStringNode(root, "PaperSize", "");
    if (autoDetectPathToZR_) {
        // Repeats the whole set-up; its folder creations and write tests are not acted on here.
        SetupInstallationPaths(paths_, programFile_, lookup_);
        return;
    }
    if (CheckZRInstallation(paths_.ZRInstallationDir) != zrFound) {
        paths_.ZRAvailable = false;
        paths_.ZRTemporaryDir.clear();
        return;
    }
    AddTrailingBackslash(paths_.ZRInstallationDir);
    UseZRFolder(paths_, paths_.ZRInstallationDir);
}

void Workspace::WriteProgramSettings() const {
    XmlDocument doc = XmlDocument::Create("QELConfiguration");
    const pugi::xml_node root = doc.Root();
    WriteIntegerNode(root, "Left", mainLeft_);
    WriteIntegerNode(root, "Top", mainTop_);
    WriteBoolNode(root, "AutoDetectPathToZR", autoDetectPathToZR_);
    WriteStringNode(root, "PathToZR", paths_.ZRInstallationDir);
    if (place_) WritePlaceNode(root, *place_);
    // The printer and paper only once chosen, so that an untouched file stays as it was.
    if (!printerName_.empty()) WriteStringNode(root, "Printer", printerName_);
    if (!paperSize_.empty()) WriteStringNode(root, "PaperSize", paperSize_);
    doc.Save(CfgFileName());
}

bool Workspace::ApplyCompanionLocation(bool autoDetect, std::string folder) {
    autoDetectPathToZR_ = autoDetect;
    AddTrailingBackslash(folder);
    paths_.ZRInstallationDir = folder;
    if (folder.empty()) return paths_.ZRAvailable;
    if (CheckZRInstallation(folder) != zrFound) {
        paths_.ZRAvailable = false;
        return false;
    }
    return UseZRFolder(paths_, folder);
}

}  // namespace corvane
