#include "cli/cli_run.hpp"

#include <memory>
#include <optional>
#include <ostream>

#include "documents/saved_document.hpp"

#include "tables/eclipse_map.hpp"
#include "tables/event_database.hpp"
#include "tables/local_columns.hpp"
#include "tables/export_kinds.hpp"
#include "tables/export_provenance.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/error.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane {

namespace {

// A message on one line, whatever the underlying library wrote.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// The Delta T data as the tables program sets it up: the built-in table (replaced by deltaT.dat
// beside the program when that file is valid), the internal-table switch, the user file. A
// document's file (in DeltaT/ beside the program) and switch come first; the options override them.
std::unique_ptr<TDeltaTState> LoadDeltaT(const TCliOptions& o, const std::filesystem::path& programDir,
                                         const TDocumentHeader* document) {
    auto state = std::make_unique<TDeltaTState>();
    state->LoadBuiltInDeltaT(programDir);
    if (document != nullptr) state->SetUseInternalDeltaTTable(document->UseInternalDeltaTTable);
    if (o.NoInternalDeltaT) state->SetUseInternalDeltaTTable(false);
    // Without a document the file is the one a document without "DeltaT" element names ("JPL
    // HORIZONS"), as the tables program starts; only a missing default file leaves the formulas.
    const std::filesystem::path documentFile = programDir / "DeltaT" / TDocumentHeader().DeltaTFile;
    if (document != nullptr && !o.DeltaTFile)
        state->LoadDeltaTTable((programDir / "DeltaT" / document->DeltaTFile).string());
    else if (!o.DeltaTFile && std::filesystem::exists(documentFile))
        state->LoadDeltaTTable(documentFile.string());
    if (o.DeltaTFile) {
        std::filesystem::path file = *o.DeltaTFile;
        // A bare name that is not found here may name one of the installed Delta T files.
        if (!std::filesystem::exists(file) && file.has_filename() && file.parent_path().empty() &&
            std::filesystem::exists(programDir / "DeltaT" / file))
            file = programDir / "DeltaT" / file;
        state->LoadDeltaTTable(file.string());
    }
    return state;
}

int Run(const TCliOptions& o, const std::filesystem::path& programDir, std::ostream& out, std::ostream& err) {
    // The target is checked (and its temporary file made) before any work.
    std::optional<TFileReplacement> file;
    if ((o.Command == TCliCommand::ccExport || o.Command == TCliCommand::ccPath) && o.Out != "-") file.emplace(o.Out);

    // A saved table configuration: its header, and the element of this table's window.
    std::optional<TSavedDocument> config;
    TDocumentHeader header;
    if (o.Config) {
        config.emplace(*o.Config);
        header = config->Header();
    }
    TDisplayFormats formats = o.Formats;
    if (config && !o.AnglesGiven) formats.AngleFormat = header.Formats.AngleFormat;
    if (config && !o.DatesGiven) formats.DateTimeFmt = header.Formats.DateTimeFmt;

    std::unique_ptr<TDeltaTState> deltaT = LoadDeltaT(o, programDir, config ? &header : nullptr);
    std::unique_ptr<EventDatabase> db;
    if (o.Command == TCliCommand::ccPath) {
        const EventDatabase mapDb(o.Database.value_or(programDir / "qel.mdb"));
        const TEclipseMapSubject subject = FindEclipseMapSubject(mapDb, o.Table, *o.Number, *deltaT);
        const sky::SkyEphemeris eph;
        WriteEclipseMap(subject, eph, *o.MapFormat, file ? file->Stream() : out);
        if (file) file->Commit();
        out.flush();
        if (!out) throw Error("Cannot write to the standard output.");
        return kCliOk;
    }
    if (o.Command == TCliCommand::ccExport)
        db = std::make_unique<EventDatabase>(o.Database.value_or(programDir / "qel.mdb"));

    EventTable table(o.Table, formats, *deltaT, db.get());
    // The columns seen from a place: the one --place gives, else the document's.
    const std::optional<sky::UserPlace> place = o.Place ? o.Place : header.Place;
    if (o.Seen && !place) throw Error("--seen: the --config document has no place; give one with --place.");
    std::unique_ptr<TLocalSky> localSky;
    if (place && o.Command == TCliCommand::ccExport) {
        localSky = std::make_unique<TLocalSky>(*place);
        table.SetLocalSky(localSky.get());
    }
    // The table starts from the window's initial state, or from the state its element in the
    // document describes; the options given on the command line then override parts of it.
    TTableState state = config ? config->WindowState(table) : table.State();
    ApplySelection(o.Selection, table.Definition(), state);
    if (o.Seen) state.SeenOnly = true;
    table.AssignState(state);
    // The export reads the rows in batches as it writes them: none are fetched beforehand.
    table.CalculateWithoutRows();

    int status = kCliOk;
    if (o.Command == TCliCommand::ccSql) {
        out << table.SQL() << '\n';
    } else {
        TExportTarget target = file ? TExportTarget(*file) : TExportTarget(out);
        // The workbook and the HTML page say where their numbers come from, as the window's do.
        const TExportResult done =
            ExportTable(table, *o.Format, ExportProvenance(table, ExportTimestamp()), target);
        // The calendar says what it left out, or why it wrote nothing (status 1 then).
        if (done.Message) err << "qel-cli: " << OneLine(*done.Message) << '\n';
        if (!done.Written) status = kCliFailure;
    }
    out.flush();
    if (!out) throw Error("Cannot write to the standard output.");
    return status;
}

}  // namespace

int RunCli(const TCliOptions& options, const std::filesystem::path& programDir, std::ostream& out,
           std::ostream& err) {
    if (options.Command == TCliCommand::ccHelp) {
        out << CliUsageFor(options.Table);
        return kCliOk;
    }
    if (options.Command == TCliCommand::ccVersion) {
        out << "qel-cli " << QEL_VERSION << '\n';
        return kCliOk;
    }
    try {
        return Run(options, programDir, out, err);
    } catch (const std::exception& e) {
        err << "qel-cli: " << OneLine(e.what()) << '\n';
        return kCliFailure;
    }
}

int RunCli(const std::vector<std::string>& args, const std::filesystem::path& programDir, std::ostream& out,
           std::ostream& err) {
    TCliOptions options;
    try {
        options = ParseCliArguments(args);
    } catch (const CliUsageError& e) {
        err << "qel-cli: " << OneLine(e.what()) << '\n';
        return kCliUsage;
    } catch (const std::exception& e) {  // the --config document that was to name the table
        err << "qel-cli: " << OneLine(e.what()) << '\n';
        return kCliFailure;
    }
    return RunCli(options, programDir, out, err);
}

}  // namespace corvane
