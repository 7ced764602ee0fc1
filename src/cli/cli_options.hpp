#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/event_table.hpp"
#include "sky/map_export.hpp"
#include "sky/user_place.hpp"
#include "tables/export_grid.hpp"
#include "timecore/formatting.hpp"

namespace corvane {

// A command line that qel-cli cannot run: the one-line message, exit status 2.
class CliUsageError : public std::runtime_error {
  public:
    explicit CliUsageError(const std::string& message) : std::runtime_error(message) {}
};

enum class TCliCommand { ccExport, ccSql, ccPath, ccHelp, ccVersion };

// The selection options: each one present overrides the table's state (its initial state, or one
// loaded from elsewhere before), exactly as the table window's data selection would.
struct TCliSelection {
    std::optional<long double> From, To;
    std::optional<TBodies> Bodies;
    std::optional<int> Kind;  // FConjType (00), FElongation (01) or FAP (04)
    std::optional<TPhases> Phases;
    std::optional<TBodyCombinations> Pairs;
    std::optional<TEclTypes> EclTypes;
    std::optional<int> Saros;
    std::optional<std::string> Order;
    std::optional<bool> UseET;
};

struct TCliOptions {
    TCliCommand Command = TCliCommand::ccHelp;
    int Table = -1;
    TCliSelection Selection;
    std::optional<std::filesystem::path> Database;  // default: qel.mdb beside the program
    TDisplayFormats Formats;                        // sexagesimal angles, date and time
    std::optional<std::filesystem::path> DeltaTFile;
    // --config FILE.qlx: a table configuration document whose element of the table, formats, Delta T
    // file and switch apply first; the other options override them.
    std::optional<std::filesystem::path> Config;
    bool AnglesGiven = false;  // --angles was given (it overrides the document's format)
    bool DatesGiven = false;   // --dates was given
    bool NoInternalDeltaT = false;
    std::optional<TExportFormat> Format;  // export only, required there
    std::string Out = "-";                // export and path; "-" is standard output
    std::optional<int> Number;            // path only: the eclipse's catalogue number
    std::optional<sky::MapFormat> MapFormat;  // path only, required there
    // --place LAT,LON[,ELEV][,ZONE]: the columns seen from this place follow the table's own ones
    // (it overrides the place of a --config document).
    std::optional<sky::UserPlace> Place;
    bool Seen = false;  // --seen: only the events seen from the place (export and sql)
};

// Reads the arguments after the program name ("--name value" or "--name=value"). Throws
// CliUsageError for anything it cannot take: an unknown command or option, a missing or malformed
// value, an option the table does not have, --from later than --to. Without --table the table is
// the one window a --config document shows (reading it may throw corvane::Error).
TCliOptions ParseCliArguments(const std::vector<std::string>& args);

// Applies the selection options to a table state, checking each against the table.
void ApplySelection(const TCliSelection& selection, const TTableSpec& definition, TTableState& state);

// The usage text (for --help and after a usage error); CliUsageFor lists only that table's sort
// orders (all tables for a number outside 0..9).
const char* CliUsage();
std::string CliUsageFor(int table);

}  // namespace corvane
