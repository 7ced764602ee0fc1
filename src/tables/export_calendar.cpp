#include "tables/export_calendar.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <functional>
#include <ostream>
#include <string_view>
#include <utility>

#include "tables/export_provenance.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/creation_time.hpp"
#include "timecore/error.hpp"
#include "timecore/file_replacement.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

namespace {

// RFC 5545 3.1: a content line holds at most 75 octets before its line break.
constexpr std::size_t kFoldOctets = 75;

// ---- the title of an event, from the catalogue's pattern ----

// One piece of a title: literal text, then (when Column >= 0) what one cell says.
struct TTitlePiece {
    std::string Literal;
    int Column = -1;
    std::vector<std::pair<std::string, std::string>> Words;  // cell text -> word
    std::optional<long double> Bound;                        // number below Bound: Below, else Above
    std::string Below, Above;
};

[[noreturn]] void BadPattern(const TTableSpec& definition, std::string_view pattern, std::string_view why) {
    throw Error(std::string(definition.TableName) + ": the calendar title \"" + std::string(pattern) + "\" " +
                std::string(why));
}

int ColumnOfField(const TTableSpec& definition, std::string_view field) {
    for (std::size_t c = 0; c < definition.Columns.size(); ++c)
        if (definition.Columns[c].Field == field) return static_cast<int>(c);
    return -1;
}

std::vector<TTitlePiece> CompileTitle(const TTableSpec& definition, std::string_view pattern) {
    std::vector<TTitlePiece> pieces;
    std::size_t at = 0;
    while (at < pattern.size()) {
        TTitlePiece piece;
        const std::size_t open = pattern.find('{', at);
        piece.Literal = std::string(pattern.substr(at, open == std::string_view::npos ? open : open - at));
        if (open == std::string_view::npos) {
            pieces.push_back(std::move(piece));
            break;
        }
        const std::size_t close = pattern.find('}', open);
        if (close == std::string_view::npos) BadPattern(definition, pattern, "has no closing brace");
        const std::string_view inside = pattern.substr(open + 1, close - open - 1);
        std::string_view field = inside;
        if (const std::size_t bar = inside.find('|'); bar != std::string_view::npos) {
            field = inside.substr(0, bar);
            std::string_view rest = inside.substr(bar + 1);
            while (true) {
                const std::size_t next = rest.find('|');
                const std::string_view choice = rest.substr(0, next);
                const std::size_t eq = choice.find('=');
                if (eq == std::string_view::npos) BadPattern(definition, pattern, "has a word without \"=\"");
                piece.Words.emplace_back(choice.substr(0, eq), choice.substr(eq + 1));
                if (next == std::string_view::npos) break;
                rest = rest.substr(next + 1);
            }
        } else if (const std::size_t less = inside.find('<'); less != std::string_view::npos) {
            field = inside.substr(0, less);
            const std::size_t question = inside.find('?', less);
            const std::size_t colon =
                question == std::string_view::npos ? question : inside.find(':', question);
            long double bound = 0;
            if (colon == std::string_view::npos ||
                !ParseNumber(inside.substr(less + 1, question - less - 1), bound))
                BadPattern(definition, pattern, "has a comparison that is not \"field<number?word:word\"");
            piece.Bound = bound;
            piece.Below = std::string(inside.substr(question + 1, colon - question - 1));
            piece.Above = std::string(inside.substr(colon + 1));
        }
        piece.Column = ColumnOfField(definition, field);
        if (piece.Column < 0)
            BadPattern(definition, pattern, "names no column \"" + std::string(field) + "\"");
        pieces.push_back(std::move(piece));
        at = close + 1;
    }
    return pieces;
}

std::string Title(const EventTable& table, const std::vector<TTitlePiece>& pieces, int row) {
    std::string title;
    for (const TTitlePiece& p : pieces) {
        title += p.Literal;
        if (p.Column < 0) continue;
        const std::string cell = table.Cell(row, p.Column);
        const std::string text(TrimControlsAndBlanks(cell));
        if (p.Bound) {
            long double value = 0;
            title += ParseNumber(text, value) && value < *p.Bound ? p.Below : p.Above;
            continue;
        }
        const auto word =
            std::find_if(p.Words.begin(), p.Words.end(), [&](const auto& w) { return w.first == text; });
        title += word != p.Words.end() ? word->second : text;
    }
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title;
}

// ---- the description: the row's other columns as "caption: value" ----

// One line of a description: its caption and the columns whose texts it shows (several for the
// merged header cells of a one-row grid: "Elongation: 45.8 E").
struct TDescriptionLine {
    std::string Caption;
    std::vector<int> Columns;
};

// The lines as the grid shows its columns: hidden columns left out, a group caption of a two-row
// grid in front of its columns' captions ("Nearest to Earth, Longitude"), except in the group of the
// event's own instant, which the whole event is about.
std::vector<TDescriptionLine> DescriptionLayout(const EventTable& table, int instantColumn) {
    const std::vector<THeaderGroup> groups = table.HeaderGroups();
    const bool twoRows = table.Definition().HeaderRows >= 2;
    const auto groupOf = [&](int column) -> const THeaderGroup* {
        for (const THeaderGroup& g : groups)
            if (column >= g.FirstColumn && column <= g.LastColumn) return &g;
        return nullptr;
    };
    std::vector<TDescriptionLine> lines;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        if (!table.ColumnVisible(c)) continue;
        const THeaderGroup* g = groupOf(c);
        if (!twoRows && g != nullptr && g->LastColumn > g->FirstColumn) {
            TDescriptionLine line{std::string(g->Caption), {}};
            for (int k = g->FirstColumn; k <= g->LastColumn; ++k)
                if (table.ColumnVisible(k)) line.Columns.push_back(k);
            if (line.Columns.front() == c) lines.push_back(std::move(line));
            continue;
        }
        std::string caption(table.HeaderText(c));
        std::string_view groupCaption = g != nullptr ? g->Caption : std::string_view();
        // A group that the selection leaves without a caption in the grid (window 00 with both
        // kinds of conjunction) still needs one here, where its captions repeat the event's own.
        const TKindCaption& byKind = table.Definition().KindCaption;
        if (groupCaption.empty() && g != nullptr && g->FirstColumn == byKind.GroupFirstColumn)
            groupCaption = byKind.Captions.back();
        const bool ownGroup =
            g != nullptr && instantColumn >= g->FirstColumn && instantColumn <= g->LastColumn;
        if (twoRows && g != nullptr && !g->SpansBothRows && !groupCaption.empty() && !ownGroup)
            caption = std::string(groupCaption) + ", " + caption;
        lines.push_back({std::move(caption), {c}});
    }
    return lines;
}

std::string Description(const EventTable& table, const std::vector<TDescriptionLine>& layout,
                        const std::vector<int>& leftOutColumns, int row) {
    std::string text;
    for (const TDescriptionLine& line : layout) {
        std::string value;
        for (int c : line.Columns) {
            if (std::find(leftOutColumns.begin(), leftOutColumns.end(), c) != leftOutColumns.end()) continue;
            const std::string cell = table.Cell(row, c);
            const std::string_view shown = TrimControlsAndBlanks(cell);
            if (shown.empty()) continue;
            if (!value.empty()) value += ' ';
            value += shown;
        }
        if (value.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line.Caption + ": " + value;
    }
    return text;
}

// What the user's place adds to an event's description: its instant in the place's civil time,
// then under the place's caption the local columns that belong to this instant ("Local mag.: 0.262").
void AppendLocal(std::string& text, const EventTable& table, TLocalSky& sky, int instantField, double jdUT,
                 int row) {
    if (!text.empty()) text += '\n';
    text += "Local time: " + sky.LocalTime(jdUT);
    const std::string_view field = table.Definition().StoredFields[static_cast<std::size_t>(instantField)].Name;
    bool first = true;
    for (int i = 0; i < table.LocalColumnCount(); ++i) {
        if (table.LocalColumn(i).InstantField != field) continue;
        const std::string cell = table.LocalCell(row, i);
        const std::string_view shown = TrimControlsAndBlanks(cell);
        if (shown.empty()) continue;
        if (first) text += '\n' + table.LocalGroupCaption() + ':';
        first = false;
        text += '\n' + std::string(table.LocalHeaderText(i)) + ": " + std::string(shown);
    }
}

// ---- one event kind of a row ----

struct TEventKind {
    int InstantColumn = -1;
    int InstantField = -1;
    std::vector<TTitlePiece> Title;
    std::vector<int> LeftOutColumns;  // its own date, and the instants of the row's other events
    std::vector<TDescriptionLine> Layout;
};

std::vector<TEventKind> EventKinds(const EventTable& table) {
    const TTableSpec& definition = table.Definition();
    std::vector<TEventKind> kinds;
    for (const TCalendarEvent& e : definition.CalendarEvents) {
        TEventKind kind;
        kind.InstantColumn = ColumnOfField(definition, e.InstantColumn);
        if (kind.InstantColumn < 0 ||
            definition.Columns[static_cast<std::size_t>(kind.InstantColumn)].Cell.Kind != TCellKind::Date)
            throw Error(std::string(definition.TableName) + ": \"" + std::string(e.InstantColumn) +
                        "\" is no date column for the calendar");
        kind.InstantField = definition.Columns[static_cast<std::size_t>(kind.InstantColumn)].Cell.At[0];
        if (e.Summary.empty()) {
            TTitlePiece header;
            header.Literal = std::string(table.HeaderText(kind.InstantColumn));
            kind.Title.push_back(std::move(header));
        } else {
            kind.Title = CompileTitle(definition, e.Summary);
        }
        kinds.push_back(std::move(kind));
    }
    for (TEventKind& kind : kinds) {
        kind.Layout = DescriptionLayout(table, kind.InstantColumn);
        kind.LeftOutColumns.push_back(kind.InstantColumn);
        for (const TEventKind& other : kinds) {
            if (&other == &kind) continue;
            for (std::size_t c = 0; c < definition.Columns.size(); ++c) {
                const TCellRule& cell = definition.Columns[c].Cell;
                if ((cell.Kind == TCellKind::Date || cell.Kind == TCellKind::JulianDay) &&
                    cell.At[0] == other.InstantField)
                    kind.LeftOutColumns.push_back(static_cast<int>(c));
            }
        }
    }
    return kinds;
}

// The stored fields of the bodies a row is about (a body, or the two of a pair): two rows of one
// table may share an instant only when they are about different bodies.
std::vector<int> BodyFields(const TTableSpec& definition) {
    std::vector<int> fields;
    for (const TColumnSpec& c : definition.Columns) {
        if (c.Cell.Kind != TCellKind::Body && c.Cell.Kind != TCellKind::BodyPair) continue;
        for (int at : c.Cell.At)
            if (at >= 0 && std::find(fields.begin(), fields.end(), at) == fields.end()) fields.push_back(at);
    }
    return fields;
}

// The shortest text that reads back as the same double: the stored instant, exactly.
std::string ExactText(double value) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    return std::string(buffer.data(), end);
}

std::string Padded(long long value, int width) {
    std::array<char, 24> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value < 0 ? -value : value);
    (void)ec;
    std::string digits(buffer.data(), end);
    if (digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// Restores a table's state when the reading ends, however it ends.
class TStateRestore {
  public:
    TStateRestore(EventTable& table, TTableState state) : table_(table), state_(std::move(state)) {}
    ~TStateRestore() { table_.AssignState(state_); }
    TStateRestore(const TStateRestore&) = delete;
    TStateRestore& operator=(const TStateRestore&) = delete;

  private:
    EventTable& table_;
    TTableState state_;
};

// ---- the file ----

// TEXT values (RFC 5545 3.3.11): backslash, semicolon and comma escaped, line breaks as "\n"; other
// control characters have no place in a TEXT value and are dropped.
std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',')
            (out += '\\') += c;
        else if (c == '\n')
            out += "\\n";
        else if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\t')
            out += c;
    }
    return out;
}

// A content line folded after 75 octets (RFC 5545 3.1): each continuation starts with one blank,
// which counts; a cut never falls inside a UTF-8 character.
void WriteLine(std::ostream& out, std::string_view line) {
    std::size_t limit = kFoldOctets;
    while (line.size() > limit) {
        std::size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        out << line.substr(0, cut) << "\r\n ";
        line.remove_prefix(cut);
        limit = kFoldOctets - 1;
    }
    out << line << "\r\n";
}

void WriteProperty(std::ostream& out, std::string_view name, std::string_view value) {
    std::string line(name);
    line += ':';
    line += value;
    WriteLine(out, line);
}

TCalDate UtcDateOf(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (gmtime_r(&t, &utc) == nullptr) throw Error("The time stamp of the calendar file is out of range.");
    TCalDate d;
    d.Year = utc.tm_year + 1900;
    d.Month = utc.tm_mon + 1;
    d.Day = utc.tm_mday;
    d.Hour = utc.tm_hour;
    d.Minute = utc.tm_min;
    d.Second = utc.tm_sec;
    return d;
}

std::string Events(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " event" : " events");
}

}  // namespace

namespace {

// Hands each event of the table's whole result that a calendar program can hold to `each`, in the
// table's order (rows read in batches where the table does not hold them), and returns how many
// were left out.
std::size_t ForEachCalendarEntry(EventTable& table, const std::function<void(const TCalendarEntry&)>& each) {
    const TTableSpec& definition = table.Definition();
    const std::vector<TEventKind> kinds = EventKinds(table);
    const std::vector<int> bodyFields = BodyFields(definition);

    // Universal time for the texts: the statement does not depend on the time scale, so the rows
    // stay the same and only the cells read differently.
    TEventTableUpdate update(table);
    TTableState universal = table.State();
    universal.UseET = false;
    TStateRestore restore(table, table.State());
    table.AssignState(universal);

    std::size_t leftOut = 0;
    const TDeltaTState& deltaT = table.DeltaTState();
    TCalendarEntry entry;
    table.ForEachRowBatch([&] {
        const TEventResult& result = table.Result();
        for (int row = 0; row < table.RowCount(); ++row) {
            std::string bodies;
            for (int f : bodyFields) bodies += "-" + std::to_string(result.Integer(f, row));
            for (const TEventKind& kind : kinds) {
                if (result.IsNull(kind.InstantField, row)) continue;
                const double stored = result.Real(kind.InstantField, row);
                const TCalDate start = JDToCalDate(deltaT.TDToUT(stored));
                if (start.Year < kFirstCalendarYear || start.Year > kLastCalendarYear) {
                    ++leftOut;
                    continue;
                }
                entry.Uid =
                    std::string(definition.TableName) + "-" +
                    std::string(definition.StoredFields[static_cast<std::size_t>(kind.InstantField)].Name) +
                    "-" + ExactText(stored) + bodies + "@" + kCalendarUidDomain;
                entry.Start = start;
                entry.Summary = Title(table, kind.Title, row);
                entry.Description = Description(table, kind.Layout, kind.LeftOutColumns, row);
                if (TLocalSky* sky = table.LocalColumnCount() > 0 ? table.LocalSky() : nullptr)
                    AppendLocal(entry.Description, table, *sky, kind.InstantField,
                                static_cast<double>(deltaT.TDToUT(stored)), row);
                each(entry);
            }
        }
    });
    return leftOut;
}

void WriteCalendarHead(const std::string& name, std::ostream& out) {
    WriteProperty(out, "BEGIN", "VCALENDAR");
    WriteProperty(out, "PRODID",
                  std::string("-//Corvane//") + kExportApplication + " " + QEL_VERSION + "//EN");
    WriteProperty(out, "VERSION", "2.0");
    WriteProperty(out, "CALSCALE", "GREGORIAN");
    if (!name.empty()) WriteProperty(out, "X-WR-CALNAME", EscapeText(name));
}

void WriteCalendarEntry(const TCalendarEntry& e, const std::string& dtstamp, std::ostream& out) {
    WriteProperty(out, "BEGIN", "VEVENT");
    WriteProperty(out, "UID", EscapeText(e.Uid));
    WriteProperty(out, "DTSTAMP", dtstamp);
    WriteProperty(out, "DTSTART", ICalendarDateTime(e.Start));
    WriteProperty(out, "SUMMARY", EscapeText(e.Summary));
    if (!e.Description.empty()) WriteProperty(out, "DESCRIPTION", EscapeText(e.Description));
    WriteProperty(out, "TRANSP", "TRANSPARENT");
    WriteProperty(out, "END", "VEVENT");
}

}  // namespace

TCalendar CalendarOfTable(EventTable& table) {
    TCalendar calendar;
    calendar.Name = table.Title();
    calendar.LeftOut =
        ForEachCalendarEntry(table, [&](const TCalendarEntry& entry) { calendar.Entries.push_back(entry); });
    return calendar;
}

std::string ICalendarDateTime(const TCalDate& utc) {
    return Padded(utc.Year, 4) + Padded(utc.Month, 2) + Padded(utc.Day, 2) + "T" + Padded(utc.Hour, 2) +
           Padded(utc.Minute, 2) + Padded(utc.Second, 2) + "Z";
}

void WriteICalendar(const TCalendar& calendar, std::int64_t stamp, std::ostream& out) {
    const std::string dtstamp = ICalendarDateTime(UtcDateOf(stamp));
    WriteCalendarHead(calendar.Name, out);
    for (const TCalendarEntry& e : calendar.Entries) WriteCalendarEntry(e, dtstamp, out);
    WriteProperty(out, "END", "VCALENDAR");
}

std::optional<std::string> CalendarExportMessage(std::size_t written, std::size_t leftOut) {
    const std::string limits =
        std::to_string(kFirstCalendarYear) + " or after " + std::to_string(kLastCalendarYear);
    const std::string reason = ", which calendar programs cannot hold in the Gregorian calendar";
    if (written == 0 && leftOut == 0) return "The table holds no events: no calendar file was written.";
    if (written == 0)
        return (leftOut == 1 ? std::string("The only event lies") : "All " + Events(leftOut) + " lie") +
               " before " + limits + reason + ": no calendar file was written.";
    if (leftOut == 0) return std::nullopt;
    return std::to_string(leftOut) + " of " + Events(written + leftOut) + (leftOut == 1 ? " lies" : " lie") +
           " before " + limits + reason + ", and " + (leftOut == 1 ? "was" : "were") +
           " left out. The calendar file holds the other " + Events(written) + ".";
}

namespace {

// The table's events written to `out` as they are read (nothing is written when there is none):
// the calendar's head before the first event, its end after the last.
TCalendarExport StreamCalendar(EventTable& table, std::ostream& out) {
    const std::string dtstamp = ICalendarDateTime(UtcDateOf(CreationTimeSeconds()));
    std::size_t written = 0;
    const std::size_t leftOut = ForEachCalendarEntry(table, [&](const TCalendarEntry& entry) {
        if (written++ == 0) WriteCalendarHead(table.Title(), out);
        WriteCalendarEntry(entry, dtstamp, out);
    });
    if (written > 0) WriteProperty(out, "END", "VCALENDAR");
    return {written, leftOut, CalendarExportMessage(written, leftOut)};
}

}  // namespace

TCalendarExport ExportCalendar(EventTable& table, const std::filesystem::path& path) {
    TFileReplacement file(path);
    return ExportCalendar(table, file);
}

TCalendarExport ExportCalendar(EventTable& table, TFileReplacement& file) {
    const TCalendarExport done = StreamCalendar(table, file.Stream());
    if (done.Written > 0) file.Commit();
    return done;
}

TCalendarExport ExportCalendar(EventTable& table, std::ostream& out) {
    const TCalendarExport done = StreamCalendar(table, out);
    if (done.Written > 0 && !out) throw Error("Cannot write the calendar to the output stream.");
    return done;
}

}  // namespace corvane
