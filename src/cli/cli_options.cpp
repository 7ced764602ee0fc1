#include "cli/cli_options.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "tables/export_writers.hpp"
#include "timecore/body_names.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

namespace {

const char kUsage[] =
    "usage: qel-cli export --table N [selection options] --format csv|txt|html|xlsx [--out FILE|-]\n"
    "       qel-cli sql --table N [selection options]\n"
    "selection options:\n"
    "  --db FILE                      event database (default: qel.mdb beside the program)\n"
    "  --from YEAR --to YEAR          decimal years, -3000 to 3000 (default 1900 to 2100)\n"
    "  --bodies LIST                  tables 0-4: body names or codes, separated by commas\n"
    "  --kind K                       table 0: inferior|superior|both, 1: eastern|western|both,\n"
    "                                 4: aphelia|perihelia|both\n"
    "  --phases LIST                  table 6: new,first,full,last or codes 0-3\n"
    "  --pairs LIST                   table 7: pair codes (45) or names (Jupiter-Saturn)\n"
    "  --types LIST                   tables 8, 9: eclipse type letters T, A, H, P (8) or T, P, N (9)\n"
    "  --saros S                      tables 8, 9: Saros series number, or all\n"
    "  --order \"FIELD asc|desc\"       one of the table's sort orders\n"
    "  --td | --ut                    time scale (default UT)\n"
    "  --angles sexagesimal|decimal   angle format (default sexagesimal)\n"
    "  --dates datetime|date|time|year  date format (default datetime)\n"
    "  --deltat FILE                  user Delta T file (a path, or a file of DeltaT/ beside the program)\n"
    "  --no-internal-deltat           do not use the internal Delta T table from 1620 on\n"
    "  --config FILE.qlx              a saved table configuration: the table's window, the formats and\n"
    "                                 the Delta T file and switch of the document apply first, the\n"
    "                                 other options override them\n";

std::string Lower(std::string_view text) {
    std::string out(Trim(text));
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Items of a comma-separated list, trimmed; an empty list or item is refused.
std::vector<std::string> ListItems(std::string_view option, std::string_view list) {
    std::vector<std::string> items;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = list.find(',', begin);
        const std::string_view item =
            Trim(list.substr(begin, comma == std::string_view::npos ? comma : comma - begin));
        if (item.empty()) throw CliUsageError(std::string(option) + ": the list has an empty item");
        items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
    return items;
}

std::optional<int> SmallInteger(std::string_view text) {
    long long n = 0;
    if (!ParseInteger(text, n) || n < INT_MIN || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
}

long double Year(std::string_view option, std::string_view text) {
    long double y = 0;
    if (!ParseNumber(text, y))
        throw CliUsageError(std::string(option) + ": \"" + std::string(text) + "\" is not a number");
    if (!(y >= -3000.0L && y <= 3000.0L))
        throw CliUsageError(std::string(option) + ": the year must lie between -3000 and 3000");
    return y;
}

std::string TableText(int table) {
    return "table " + std::to_string(table);
}

TBodies ParseBodies(const TTableSpec& definition, std::string_view list) {
    TBodies bodies;
    for (const std::string& item : ListItems("--bodies", list)) {
        std::optional<int> code = SmallInteger(item);
        if (!code)
            for (int c = 0; c <= bcEarth; ++c)
                if (Lower(BodyName(c)) == Lower(item)) code = c;
        if (!code || !definition.ValidBodies.Contains(*code))
            throw CliUsageError("--bodies: \"" + item + "\" is not a body of " + TableText(definition.Number));
        bodies.Include(*code);
    }
    return bodies;
}

int ParseKind(const TTableSpec& definition, std::string_view text) {
    // The two words of each table's kind, first and second box.
    static const std::map<TSelectionKind, std::pair<std::vector<std::string>, std::vector<std::string>>>
        words{
            {TSelectionKind::BodiesConjType, {{"inferior"}, {"superior"}}},
            {TSelectionKind::BodiesSide, {{"eastern", "east", "e"}, {"western", "west", "w"}}},
            {TSelectionKind::BodiesAP, {{"aphelia", "aphelion", "a"}, {"perihelia", "perihelion", "p"}}},
        };
    const auto found = words.find(definition.Selection);
    if (found == words.end())
        throw CliUsageError("--kind: " + TableText(definition.Number) + " has no kind to choose");
    const std::string word = Lower(text);
    const auto& [first, second] = found->second;
    if (std::find(first.begin(), first.end(), word) != first.end()) return 1;
    if (std::find(second.begin(), second.end(), word) != second.end()) return 2;
    if (word == "both") return 3;
    if (std::optional<int> n = SmallInteger(word); n && *n >= 1 && *n <= 3) return *n;
    throw CliUsageError("--kind: \"" + std::string(text) + "\" is not one of " + first.front() + ", " +
                        second.front() + ", both");
}

TPhases ParsePhases(std::string_view list) {
    static const std::vector<std::vector<std::string>> names{
        {"new", "new moon"}, {"first", "first quarter"}, {"full", "full moon"}, {"last", "last quarter"}};
    TPhases phases;
    for (const std::string& item : ListItems("--phases", list)) {
        std::optional<int> code = SmallInteger(item);
        for (std::size_t i = 0; i < names.size() && !code; ++i)
            if (std::find(names[i].begin(), names[i].end(), Lower(item)) != names[i].end())
                code = static_cast<int>(i);
        if (!code || *code < 0 || *code > 3) throw CliUsageError("--phases: \"" + item + "\" is not a phase");
        phases.Include(*code);
    }
    return phases;
}

// "Jupiter-Saturn", "jupiter - saturn" or "45".
TBodyCombinations ParsePairs(std::string_view list) {
    TBodyCombinations pairs;
    for (const std::string& item : ListItems("--pairs", list)) {
        std::string compact;
        for (char c : Lower(item))
            if (c != ' ') compact += c;
        std::optional<int> code;
        for (const TBodyPair& p : kBodyPairs) {
            std::string name = Lower(BodyName(p.Body1)) + "-" + Lower(BodyName(p.Body2));
            if (compact == name || SmallInteger(item) == p.Code) code = p.Code;
        }
        if (!code) throw CliUsageError("--pairs: \"" + item + "\" is not one of the ten pairs");
        pairs.Include(*code);
    }
    return pairs;
}

TEclTypes ParseTypes(const TTableSpec& definition, std::string_view list) {
    static const std::map<char, TEclTypeItems> letters{
        {'T', etTotal}, {'A', etAnnular}, {'H', etHybrid}, {'P', etPartial}, {'N', etPenumbral}};
    TEclTypes types;
    bool any = false;
    for (char c : list) {
        if (c == ',' || c == ' ') continue;
        const auto found = letters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (found == letters.end() || std::find(definition.EclTypeItems.begin(), definition.EclTypeItems.end(),
                                                found->second) == definition.EclTypeItems.end())
            throw CliUsageError("--types: \"" + std::string(1, c) + "\" is not an eclipse type of " +
                                TableText(definition.Number));
        types.Include(found->second);
        any = true;
    }
    if (!any) throw CliUsageError("--types: the list is empty");
    return types;
}

int ParseSaros(std::string_view text) {
    if (Lower(text) == "all") return -100;
    if (std::optional<int> n = SmallInteger(text)) return *n;
    throw CliUsageError("--saros: \"" + std::string(text) + "\" is not a whole number");
}

// Options seen on the command line, by name, with their texts.
using RawOptions = std::map<std::string, std::string>;

bool Has(const RawOptions& raw, const char* name) {
    return raw.count(name) != 0;
}

void RequireSelection(const TTableSpec& definition, const char* option,
                      std::initializer_list<TSelectionKind> kinds) {
    if (std::find(kinds.begin(), kinds.end(), definition.Selection) == kinds.end())
        throw CliUsageError(std::string(option) + " does not apply to " + TableText(definition.Number));
}

}  // namespace

const char* CliUsage() {
    return kUsage;
}

TCliOptions ParseCliArguments(const std::vector<std::string>& args) {
    TCliOptions o;
    if (args.empty()) throw CliUsageError("no command given (export or sql)");
    const std::string& command = args.front();
    if (command == "--help" || command == "-h" || command == "help") return o;
    if (command == "export")
        o.Command = TCliCommand::ccExport;
    else if (command == "sql")
        o.Command = TCliCommand::ccSql;
    else
        throw CliUsageError("unknown command \"" + command + "\" (export or sql)");

    static const std::vector<std::string> withValue{
        "--table", "--db",    "--from",   "--to",    "--bodies", "--kind",   "--phases", "--pairs", "--types",
        "--saros", "--order", "--angles", "--dates", "--deltat", "--format", "--out",    "--config"};
    static const std::vector<std::string> flags{"--td", "--ut", "--no-internal-deltat", "--help", "-h"};
    RawOptions raw;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            raw[a] = "";
        } else if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
            if (i + 1 >= args.size()) throw CliUsageError(a + " needs a value");
            raw[a] = args[++i];
        } else {
            throw CliUsageError("unknown option \"" + a + "\"");
        }
    }
    if (Has(raw, "--help") || Has(raw, "-h")) {
        o.Command = TCliCommand::ccHelp;
        return o;
    }

    if (!Has(raw, "--table")) throw CliUsageError("--table is required");
    const std::optional<int> table = SmallInteger(raw["--table"]);
    if (!table || *table < 0 || *table >= kTableCount)
        throw CliUsageError("--table: \"" + raw["--table"] + "\" is not a table number 0 to 9");
    o.Table = *table;
    const TTableSpec& definition = TableSpec(o.Table);

    if (o.Command == TCliCommand::ccExport) {
        if (!Has(raw, "--format")) throw CliUsageError("--format is required (csv, txt, html or xlsx)");
        o.Format = ExportFormatFromName(raw["--format"]);
        if (!o.Format)
            throw CliUsageError("--format: \"" + raw["--format"] + "\" is not csv, txt, html or xlsx");
        if (Has(raw, "--out")) {
            o.Out = raw["--out"];
            if (o.Out.empty()) throw CliUsageError("--out: the file name is empty");
        }
    } else {
        for (const char* exportOnly : {"--format", "--out"})
            if (Has(raw, exportOnly))
                throw CliUsageError(std::string(exportOnly) + " belongs to the export command");
    }

    if (Has(raw, "--db")) {
        if (raw["--db"].empty()) throw CliUsageError("--db: the file name is empty");
        o.Database = raw["--db"];
    }
    if (Has(raw, "--deltat")) {
        if (raw["--deltat"].empty()) throw CliUsageError("--deltat: the file name is empty");
        o.DeltaTFile = raw["--deltat"];
    }
    o.NoInternalDeltaT = Has(raw, "--no-internal-deltat");
    if (Has(raw, "--config")) {
        if (raw["--config"].empty()) throw CliUsageError("--config: the file name is empty");
        o.Config = raw["--config"];
    }
    o.AnglesGiven = Has(raw, "--angles");
    o.DatesGiven = Has(raw, "--dates");

    if (Has(raw, "--angles")) {
        const std::string v = Lower(raw["--angles"]);
        if (v == "sexagesimal")
            o.Formats.AngleFormat = afmSexagesimal;
        else if (v == "decimal")
            o.Formats.AngleFormat = afmDecimal;
        else
            throw CliUsageError("--angles: \"" + raw["--angles"] + "\" is not sexagesimal or decimal");
    }
    if (Has(raw, "--dates")) {
        static const std::map<std::string, TDateTimeFmt> dates{
            {"datetime", dtfDateTime}, {"date", dtfDate}, {"time", dtfTime}, {"year", dtfYear}};
        const auto found = dates.find(Lower(raw["--dates"]));
        if (found == dates.end())
            throw CliUsageError("--dates: \"" + raw["--dates"] + "\" is not datetime, date, time or year");
        o.Formats.DateTimeFmt = found->second;
    }

    TCliSelection& s = o.Selection;
    if (Has(raw, "--td") && Has(raw, "--ut")) throw CliUsageError("--td and --ut exclude each other");
    if (Has(raw, "--td")) s.UseET = true;
    if (Has(raw, "--ut")) s.UseET = false;
    if (Has(raw, "--from")) s.From = Year("--from", raw["--from"]);
    if (Has(raw, "--to")) s.To = Year("--to", raw["--to"]);

    using K = TSelectionKind;
    if (Has(raw, "--bodies")) {
        RequireSelection(definition, "--bodies", {K::Bodies, K::BodiesSide, K::BodiesConjType, K::BodiesAP});
        s.Bodies = ParseBodies(definition, raw["--bodies"]);
    }
    if (Has(raw, "--kind")) s.Kind = ParseKind(definition, raw["--kind"]);
    if (Has(raw, "--phases")) {
        RequireSelection(definition, "--phases", {K::Phases});
        s.Phases = ParsePhases(raw["--phases"]);
    }
    if (Has(raw, "--pairs")) {
        RequireSelection(definition, "--pairs", {K::Pairs});
        s.Pairs = ParsePairs(raw["--pairs"]);
    }
    if (Has(raw, "--types")) {
        RequireSelection(definition, "--types", {K::SolarEclipses, K::LunarEclipses});
        s.EclTypes = ParseTypes(definition, raw["--types"]);
    }
    if (Has(raw, "--saros")) {
        RequireSelection(definition, "--saros", {K::SolarEclipses, K::LunarEclipses});
        s.Saros = ParseSaros(raw["--saros"]);
    }
    if (Has(raw, "--order")) {
        // Only the table's own sort orders reach a statement.
        if (!IsSafeOrder(definition, raw["--order"]))
            throw CliUsageError("--order: \"" + raw["--order"] + "\" is not a sort order of " +
                                TableText(definition.Number));
        s.Order = raw["--order"];
    }
    return o;
}

void ApplySelection(const TCliSelection& s, const TTableSpec& definition, TTableState& state) {
    long double start = s.From.value_or(state.Start);
    long double stop = s.To.value_or(state.Stop);
    if (start > stop) std::swap(start, stop);  // as the data selection dialogs do
    CheckTimeRange(start, stop);
    state.Start = start;
    state.Stop = stop;
    if (s.Bodies) state.Bodies = *s.Bodies;
    if (s.Kind) {
        switch (definition.Selection) {
            case TSelectionKind::BodiesConjType:
                state.ConjType = *s.Kind;
                break;
            case TSelectionKind::BodiesSide:
                state.Elongation = *s.Kind;
                break;
            case TSelectionKind::BodiesAP:
                state.AP = *s.Kind;
                break;
            default:
                break;
        }
    }
    if (s.Phases) state.Phases = *s.Phases;
    if (s.Pairs) state.Pairs = *s.Pairs;
    if (s.EclTypes) state.EclTypes = *s.EclTypes;
    if (s.Saros) state.Saros = *s.Saros;
    if (s.Order) state.Order = *s.Order;
    if (s.UseET) state.UseET = *s.UseET;
}

}  // namespace corvane
