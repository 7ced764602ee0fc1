#include "cli/cli_options.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "documents/saved_document.hpp"
#include "tables/export_kinds.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/body_names.hpp"
#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

namespace {

// A word of an option's value as it is compared: without blanks around it, in lower case.
std::string OptionWord(std::string_view text) {
    return AsciiLowerCase(TrimControlsAndBlanks(text));
}

// Items of a comma-separated list, trimmed; an empty list or item is refused.
std::vector<std::string> ListItems(std::string_view option, std::string_view list) {
    std::vector<std::string> items;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = list.find(',', begin);
        const std::string_view item = TrimControlsAndBlanks(
            list.substr(begin, comma == std::string_view::npos ? comma : comma - begin));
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

// A whole number written with digits (and a sign) that no int can hold.
bool TooLargeInteger(std::string_view text) {
    const std::string_view t = TrimControlsAndBlanks(text);
    const std::size_t digits =
        t.find_first_not_of("+-") == std::string_view::npos ? 0 : t.find_first_not_of("+-");
    return digits <= 1 && digits < t.size() &&
           t.find_first_not_of("0123456789", digits) == std::string_view::npos && !SmallInteger(t);
}

[[noreturn]] void NotAWholeNumber(std::string_view option, std::string_view text, std::string_view what) {
    if (TooLargeInteger(text))
        throw CliUsageError(std::string(option) + ": \"" + std::string(text) + "\" is too large");
    throw CliUsageError(std::string(option) + ": \"" + std::string(text) + "\" is not " + std::string(what));
}

// A decimal year from -3000 up to `last`.
long double Year(std::string_view option, std::string_view text, long double last) {
    long double y = 0;
    if (!ParseNumber(text, y)) {
        if (TooLargeInteger(text) ||
            TrimControlsAndBlanks(text).find_first_of("eE") != std::string_view::npos)
            throw CliUsageError(std::string(option) + ": \"" + std::string(text) + "\" is too large");
        throw CliUsageError(std::string(option) + ": \"" + std::string(text) + "\" is not a number");
    }
    if (!std::isfinite(y))
        throw CliUsageError(std::string(option) + ": \"" + std::string(text) + "\" is too large");
    if (!(y >= -3000.0L && y <= last))
        throw CliUsageError(std::string(option) + ": the year must lie between -3000 and " +
                            FormatGeneral(last));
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
                if (OptionWord(BodyName(c)) == OptionWord(item)) code = c;
        if (!code || !definition.ValidBodies.Contains(*code))
            throw CliUsageError("--bodies: \"" + item + "\" is not a body of " +
                                TableText(definition.Number));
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
    const std::string word = OptionWord(text);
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
            if (std::find(names[i].begin(), names[i].end(), OptionWord(item)) != names[i].end())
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
        for (char c : OptionWord(item))
            if (c != ' ') compact += c;
        std::optional<int> code;
        for (const TBodyPair& p : kBodyPairs) {
            std::string name = OptionWord(BodyName(p.Body1)) + "-" + OptionWord(BodyName(p.Body2));
            if (compact == name || SmallInteger(item) == p.Code) code = p.Code;
        }
        if (!code) throw CliUsageError("--pairs: \"" + item + "\" is not one of the ten pairs");
        pairs.Include(*code);
    }
    return pairs;
}

TEclTypes ParseTypes(const TTableSpec& definition, std::string_view list) {
    TEclTypes types;
    bool any = false;
    for (char c : list) {
        if (c == ',' || c == ' ') continue;
        const auto found =
            std::find_if(definition.EclTypeItems.begin(), definition.EclTypeItems.end(),
                         [c](TEclTypeItems item) { return EclTypeLetter(item) == AsciiUpper(c); });
        if (found == definition.EclTypeItems.end())
            throw CliUsageError("--types: \"" + std::string(1, c) + "\" is not an eclipse type of " +
                                TableText(definition.Number));
        types.Include(*found);
        any = true;
    }
    if (!any) throw CliUsageError("--types: the list is empty");
    return types;
}

int ParseSaros(std::string_view text) {
    if (OptionWord(text) == "all") return -100;
    if (std::optional<int> n = SmallInteger(text)) return *n;
    NotAWholeNumber("--saros", text, "a whole number");
}

// The sort orders a table accepts, "JD asc, JD desc, ...", each field once.
std::string SortOrders(const TTableSpec& definition) {
    std::vector<std::string_view> fields;
    for (const auto& h : definition.HeaderSorts) fields.push_back(h.Field);
    for (const auto& c : definition.SortChoices) fields.push_back(c.Field);
    std::string text;
    std::vector<std::string_view> seen;
    for (std::string_view f : fields) {
        if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
        seen.push_back(f);
        text += (text.empty() ? "" : ", ") + std::string(f) + " asc, " + std::string(f) + " desc";
    }
    return text;
}

void RequireFileName(std::string_view option, const std::string& value) {
    if (value.empty()) throw CliUsageError(std::string(option) + ": the file name is empty");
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

// What the parser knows while it applies the options one by one.
struct TParse {
    TCliOptions& o;
    const TTableSpec& definition;
};

// One option of the command line: its name, its argument (empty for a switch), its help text
// (continuation lines after "\n") and the check that stores its value. The parser, the usage text
// and the checks all come from this one table.
struct TCliOption {
    std::string_view Name;
    std::string Argument;
    std::string Help;
    bool ExportOnly;
    void (*Apply)(TParse& p, const std::string& value);
};

using K = TSelectionKind;

// The help of --format: one entry per export kind, from the table of kinds.
std::string FormatHelp() {
    std::string help = "export format (export only, required there):";
    for (const TExportKind& kind : ExportKinds()) {
        std::string_view summary = kind.Summary;
        std::string lead = "  " + std::string(kind.Name) + ": ";
        const std::string indent(lead.size(), ' ');
        while (!summary.empty()) {
            const std::size_t nl = summary.find('\n');
            help += "\n" + lead + std::string(summary.substr(0, nl));
            summary = nl == std::string_view::npos ? std::string_view() : summary.substr(nl + 1);
            lead = indent;
        }
    }
    return help;
}

const TCliOption kOptions[] = {
    {"--table", "N", "table 0 to 9; may be left out with a --config document that shows\nexactly one window",
     false, nullptr},
    {"--format", ExportFormatNames("|"), FormatHelp() + "\npath: kml|geojson (required there)", true,
     [](TParse& p, const std::string& v) {
         if (p.o.Command == TCliCommand::ccPath) {
             sky::MapFormat f{};
             if (!sky::MapFormatFromName(OptionWord(v), f))
                 throw CliUsageError("--format: \"" + v + "\" is not kml or geojson");
             p.o.MapFormat = f;
             return;
         }
         p.o.Format = ExportFormatFromName(v);
         if (!p.o.Format)
             throw CliUsageError("--format: \"" + v + "\" is not one of " + ExportFormatNames(", "));
     }},
    {"--out", "FILE|-", "output file, - for standard output (export and path, default -)", true,
     [](TParse& p, const std::string& v) {
         RequireFileName("--out", v);
         p.o.Out = v;
     }},
    {"--number", "N", "path only: the catalogue number of the eclipse (tables 8, 9)", false,
     [](TParse& p, const std::string& v) {
         if (p.o.Command != TCliCommand::ccPath) throw CliUsageError("--number belongs to the path command");
         const std::optional<int> n = SmallInteger(v);
         if (!n) NotAWholeNumber("--number", v, "a catalogue number");
         p.o.Number = *n;
     }},
    {"--place", "LAT,LON[,ELEV][,ZONE]",
     "add the columns seen from this place: degrees, north and east\n"
     "positive (or with N/S/E/W: 52.52N,13.40E), elevation in metres,\n"
     "a tz database zone for its civil time (Europe/Berlin; without\n"
     "one, local mean time); overrides the place of a --config document",
     false,
     [](TParse& p, const std::string& v) {
         try {
             p.o.Place = sky::ParsePlaceArgument(v);
             // Named by its coordinates ("Seen from 52.52N 13.40E"), not by the typed text.
             p.o.Place->name.clear();
         } catch (const Error& e) {
             throw CliUsageError(std::string("--place: ") + e.what());
         }
     }},
    {"--seen", "", "export only: only the events seen from the place (needs --place\nor a --config document with a place)",
     true, [](TParse& p, const std::string&) { p.o.Seen = true; }},
    {"--db", "FILE", "event database (default: qel.mdb of the installation)", false,
     [](TParse& p, const std::string& v) {
         RequireFileName("--db", v);
         p.o.Database = v;
     }},
    {"--from", "YEAR", "decimal year, -3000 to 3000 (default 1900)", false,
     [](TParse& p, const std::string& v) { p.o.Selection.From = Year("--from", v, 3000.0L); }},
    {"--to", "YEAR",
     "decimal year, -3000 to 3001 (default 2100); 3001 reaches the\n"
     "events of 3000; --from later than --to is refused",
     false, [](TParse& p, const std::string& v) { p.o.Selection.To = Year("--to", v, 3001.0L); }},
    {"--bodies", "LIST", "tables 0-4: body names or codes, separated by commas", false,
     [](TParse& p, const std::string& v) {
         RequireSelection(p.definition, "--bodies",
                          {K::Bodies, K::BodiesSide, K::BodiesConjType, K::BodiesAP});
         p.o.Selection.Bodies = ParseBodies(p.definition, v);
     }},
    {"--kind", "K", "table 0: inferior|superior|both, 1: eastern|western|both,\n4: aphelia|perihelia|both",
     false, [](TParse& p, const std::string& v) { p.o.Selection.Kind = ParseKind(p.definition, v); }},
    {"--phases", "LIST", "table 6: new,first,full,last or codes 0-3", false,
     [](TParse& p, const std::string& v) {
         RequireSelection(p.definition, "--phases", {K::Phases});
         p.o.Selection.Phases = ParsePhases(v);
     }},
    {"--pairs", "LIST", "table 7: pair codes (45) or names (Jupiter-Saturn)", false,
     [](TParse& p, const std::string& v) {
         RequireSelection(p.definition, "--pairs", {K::Pairs});
         p.o.Selection.Pairs = ParsePairs(v);
     }},
    {"--types", "LIST", "tables 8, 9: eclipse type letters T, A, H, P (8) or T, P, N (9)", false,
     [](TParse& p, const std::string& v) {
         RequireSelection(p.definition, "--types", {K::SolarEclipses, K::LunarEclipses});
         p.o.Selection.EclTypes = ParseTypes(p.definition, v);
     }},
    {"--saros", "S", "tables 8, 9: Saros series number, or all", false,
     [](TParse& p, const std::string& v) {
         RequireSelection(p.definition, "--saros", {K::SolarEclipses, K::LunarEclipses});
         p.o.Selection.Saros = ParseSaros(v);
     }},
    {"--order", "\"FIELD asc|desc\"", "one of the table's sort orders (listed below)", false,
     [](TParse& p, const std::string& v) {
         // Only the table's own sort orders reach a statement.
         if (!IsSafeOrder(p.definition, v))
             throw CliUsageError("--order: \"" + v + "\" is not a sort order of " +
                                 TableText(p.definition.Number) + " (" + SortOrders(p.definition) + ")");
         p.o.Selection.Order = v;
     }},
    {"--td", "", "dynamical time", false, [](TParse& p, const std::string&) { p.o.Selection.UseET = true; }},
    {"--ut", "", "universal time (the default)", false,
     [](TParse& p, const std::string&) { p.o.Selection.UseET = false; }},
    {"--angles", "sexagesimal|decimal", "angle format (default sexagesimal)", false,
     [](TParse& p, const std::string& v) {
         const std::string l = OptionWord(v);
         if (l != "sexagesimal" && l != "decimal")
             throw CliUsageError("--angles: \"" + v + "\" is not sexagesimal or decimal");
         p.o.Formats.AngleFormat = l == "decimal" ? afmDecimal : afmSexagesimal;
         p.o.AnglesGiven = true;
     }},
    {"--dates", "datetime|date|time|year", "date format (default datetime)", false,
     [](TParse& p, const std::string& v) {
         static const std::map<std::string, TDateTimeFmt> dates{
             {"datetime", dtfDateTime}, {"date", dtfDate}, {"time", dtfTime}, {"year", dtfYear}};
         const auto found = dates.find(OptionWord(v));
         if (found == dates.end())
             throw CliUsageError("--dates: \"" + v + "\" is not datetime, date, time or year");
         p.o.Formats.DateTimeFmt = found->second;
         p.o.DatesGiven = true;
     }},
    {"--deltat", "FILE", "user Delta T file (a path, or a file of the installation's\nDeltaT/)", false,
     [](TParse& p, const std::string& v) {
         RequireFileName("--deltat", v);
         p.o.DeltaTFile = v;
     }},
    {"--no-internal-deltat", "", "do not use the internal Delta T table from 1620 on", false,
     [](TParse& p, const std::string&) { p.o.NoInternalDeltaT = true; }},
    {"--config", "FILE.qlx",
     "a saved table configuration: the table's window, the formats\n"
     "and the Delta T file and switch of the document apply first,\n"
     "the other options override them",
     false,
     [](TParse& p, const std::string& v) {
         RequireFileName("--config", v);
         p.o.Config = v;
     }},
    {"--help", "", "this text; with --table N only that table's sort orders", false, nullptr},
    {"--version", "", "the program's version", false, nullptr},
};

const TCliOption* FindOption(std::string_view name) {
    for (const TCliOption& option : kOptions)
        if (option.Name == name) return &option;
    return nullptr;
}

std::string UsageText(const TTableSpec* only) {
    std::string text = "usage: qel-cli export [--table N] [options] --format " + ExportFormatNames("|") +
                       " [--out FILE|-]\n"
                       "       qel-cli sql [--table N] [options]\n"
                       "       qel-cli path --table 8|9 --number N --format kml|geojson [--out FILE|-]\n"
                       "         (the map of one eclipse: where it is seen, for map programs)\n"
                       "       qel-cli --help | --version\n"
                       "options (a value may also follow an equals sign: --from=1900):\n";
    for (const TCliOption& option : kOptions) {
        std::string head = "  " + std::string(option.Name);
        if (!option.Argument.empty()) head += " " + std::string(option.Argument);
        std::string_view help = option.Help;
        for (bool first = true; !help.empty(); first = false) {
            const std::size_t nl = help.find('\n');
            const std::string_view line = help.substr(0, nl);
            std::string left = first ? head : std::string();
            if (left.size() >= 33) {
                text += left + "\n";
                left.clear();
            }
            left.resize(33, ' ');
            text += left + std::string(line) + "\n";
            help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
        }
    }
    text +=
        "Delta T: from 1620 on the built-in table (deltaT.dat of the installation replaces it); before\n"
        "1620 (and always with --no-internal-deltat) the user Delta T file: the one --deltat names, else\n"
        "the one of the --config document, else \"JPL HORIZONS\" of DeltaT/ of the installation. Without\n"
        "that file the two parabolas of Astronomical Algorithms (chapter 10) apply.\n"
        "The installation is the program's folder when it holds the data, else\n"
        "<prefix>/share/corvane-tables/ of an installed package.\n"
        "sort orders (--order):\n";
    for (int n = 0; n < kTableCount; ++n)
        if (only == nullptr || only->Number == n)
            text += "  " + TableText(n) + ": " + SortOrders(TableSpec(n)) + "\n";
    text +=
        "--out FILE is written beside FILE and renamed over it only when complete; an interrupted export\n"
        "removes its unfinished file, and one left by a run killed outright goes with the next export.\n"
        "exit status: 0 done, 1 database or file error, 2 bad arguments\n";
    return text;
}

// The one window a table configuration document shows, when it shows exactly one.
std::optional<int> OnlyVisibleWindow(const std::filesystem::path& config) {
    const TSavedDocument doc(config);
    std::optional<int> only;
    for (int n = 0; n < kTableCount; ++n) {
        if (!doc.WindowVisible(n)) continue;
        if (only) return std::nullopt;
        only = n;
    }
    return only;
}

}  // namespace

const char* CliUsage() {
    static const std::string text = UsageText(nullptr);
    return text.c_str();
}

TCliOptions ParseCliArguments(const std::vector<std::string>& args) {
    TCliOptions o;
    if (args.empty()) throw CliUsageError("no command given (export, sql or path)");
    const std::string& command = args.front();
    if (command == "--help" || command == "-h" || command == "help") return o;
    if (command == "--version") {
        o.Command = TCliCommand::ccVersion;
        return o;
    }
    if (command == "export")
        o.Command = TCliCommand::ccExport;
    else if (command == "sql")
        o.Command = TCliCommand::ccSql;
    else if (command == "path")
        o.Command = TCliCommand::ccPath;
    else
        throw CliUsageError("unknown command \"" + command + "\" (export, sql or path)");

    RawOptions raw;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i] == "-h" ? std::string("--help") : args[i];
        std::optional<std::string> value;
        if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const TCliOption* option = FindOption(name);
        if (option == nullptr) throw CliUsageError("unknown option \"" + args[i] + "\"");
        if (option->Argument.empty() && value) throw CliUsageError(name + " takes no value");
        if (!option->Argument.empty() && !value) {
            if (i + 1 >= args.size()) throw CliUsageError(name + " needs a value");
            value = args[++i];
        }
        raw[name] = value.value_or("");
    }
    if (Has(raw, "--help") || Has(raw, "--version")) {
        o.Command = Has(raw, "--help") ? TCliCommand::ccHelp : TCliCommand::ccVersion;
        if (const std::optional<int> t = SmallInteger(raw["--table"]); t && *t >= 0 && *t < kTableCount)
            o.Table = *t;
        return o;
    }

    if (Has(raw, "--table")) {
        const std::optional<int> table = SmallInteger(raw["--table"]);
        if (!table || *table < 0 || *table >= kTableCount)
            NotAWholeNumber("--table", raw["--table"], "a table number 0 to 9");
        o.Table = *table;
    } else if (Has(raw, "--config") && !raw["--config"].empty()) {
        const std::optional<int> only = OnlyVisibleWindow(raw["--config"]);
        if (!only)
            throw CliUsageError(
                "--table is required: the --config document does not show exactly one window");
        o.Table = *only;
    } else {
        throw CliUsageError("--table is required");
    }

    TParse parse{o, TableSpec(o.Table)};
    for (const TCliOption& option : kOptions) {
        if (!Has(raw, option.Name.data()) || option.Apply == nullptr) continue;
        if (option.ExportOnly && o.Command != TCliCommand::ccExport && o.Command != TCliCommand::ccPath)
            throw CliUsageError(std::string(option.Name) + " belongs to the export and path commands");
        option.Apply(parse, raw[std::string(option.Name)]);
    }
    if (o.Command == TCliCommand::ccPath) {
        if (o.Table != 8 && o.Table != 9) throw CliUsageError("path: --table must be 8 or 9 (the eclipse canons)");
        if (!o.Number) throw CliUsageError("path: --number is required");
        if (!o.MapFormat) throw CliUsageError("--format is required (kml or geojson)");
    }
    if (o.Command == TCliCommand::ccExport && !o.Format)
        throw CliUsageError("--format is required (" + ExportFormatNames(", ") + ")");
    if (Has(raw, "--td") && Has(raw, "--ut")) throw CliUsageError("--td and --ut exclude each other");
    if (o.Command == TCliCommand::ccPath && (Has(raw, "--place") || Has(raw, "--seen")))
        throw CliUsageError(std::string(Has(raw, "--place") ? "--place" : "--seen") +
                            " belongs to the export and sql commands");
    if (o.Seen && !o.Place && !o.Config)
        throw CliUsageError("--seen needs a place: --place LAT,LON or a --config document with one");
    if (o.Selection.From && o.Selection.To && *o.Selection.From > *o.Selection.To)
        throw CliUsageError("--from " + FormatGeneral(*o.Selection.From) + " is later than --to " +
                            FormatGeneral(*o.Selection.To));
    return o;
}

std::string CliUsageFor(int table) {
    return UsageText(table >= 0 && table < kTableCount ? &TableSpec(table) : nullptr);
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
        if (int* kind = SelectionKindValue(state, definition.Selection)) *kind = *s.Kind;
    }
    if (s.Phases) state.Phases = *s.Phases;
    if (s.Pairs) state.Pairs = *s.Pairs;
    if (s.EclTypes) state.EclTypes = *s.EclTypes;
    if (s.Saros) state.Saros = *s.Saros;
    if (s.Order) state.Order = *s.Order;
    if (s.UseET) state.UseET = *s.UseET;
}

}  // namespace corvane
