#include "tables/export_kinds.hpp"

#include <algorithm>
#include <array>
#include <ostream>

#include "tables/export_calendar.hpp"
#include "tables/export_snapshot.hpp"
#include "tables/export_writers.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/error.hpp"

namespace corvane {

namespace {

// A grid kind writes what the grid shows, with the provenance, and puts a file in place.
template <TExportFormat Format>
TExportResult WriteGridKind(EventTable& table, const TExportProvenance& provenance, TExportTarget& target) {
    TGridSnapshot grid = GridLayout(table);
    grid.Provenance = provenance;
    const TGridRowSource rows = TableRows(table);
    if (TFileReplacement* file = target.File()) {
        ExportGrid(grid, rows, Format, *file);
    } else {
        ExportGrid(grid, rows, Format, target.Stream());
        target.Stream().flush();
        if (!target.Stream()) throw Error("Cannot write the export to the output stream.");
    }
    return {};
}

// The calendar is written from the table's events; without events nothing is written.
TExportResult WriteCalendarKind(EventTable& table, const TExportProvenance&, TExportTarget& target) {
    const TCalendarExport done =
        target.File() ? ExportCalendar(table, *target.File()) : ExportCalendar(table, target.Stream());
    return {done.Written > 0, done.Message};
}

constexpr std::array<TExportKind, 5> kKinds{{
    {TExportFormat::efXlsx, "xlsx", "Excel", "Excel workbook", &WriteGridKind<TExportFormat::efXlsx>},
    {TExportFormat::efHtml, "html", "HTML", "HTML page", &WriteGridKind<TExportFormat::efHtml>},
    {TExportFormat::efText, "txt", "ASCII Text", "plain text in aligned columns",
     &WriteGridKind<TExportFormat::efText>},
    // Two blanks before the pattern, as the program has always shown this filter.
    {TExportFormat::efCsv, "csv", "Comma Separated Values ", "comma-separated values (RFC 4180)",
     &WriteGridKind<TExportFormat::efCsv>},
    {TExportFormat::efIcs, "ics", "iCalendar",
     "the events as an iCalendar file in universal time,\n"
     "whatever --td says; events before 1583 or after 9999\n"
     "are left out with a note on standard error, and when\n"
     "none is left no file is written (status 1)",
     &WriteCalendarKind},
}};

// A text with every run of blanks made one blank and none at either end.
std::string CollapsedBlanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string Pattern(const TExportKind& kind) {
    return "(*." + std::string(kind.Name) + ")";
}

}  // namespace

std::span<const TExportKind> ExportKinds() {
    return kKinds;
}

const TExportKind& ExportKindOf(TExportFormat format) {
    for (const TExportKind& kind : kKinds)
        if (kind.Format == format) return kind;
    throw Error("Export: unknown export kind.");
}

std::string ExportDialogFilter(const TExportKind& kind) {
    return std::string(kind.Caption) + " " + Pattern(kind);
}

std::string ExportDialogFilters() {
    std::string filters;
    for (const TExportKind& kind : kKinds) {
        if (!filters.empty()) filters += ";;";
        filters += ExportDialogFilter(kind);
    }
    return filters;
}

std::optional<TExportFormat> ExportFormatFromFilter(std::string_view filter) {
    const std::string returned = CollapsedBlanks(filter);
    if (returned.empty()) return std::nullopt;
    for (const TExportKind& kind : kKinds)
        if (CollapsedBlanks(ExportDialogFilter(kind)) == returned) return kind.Format;
    for (const TExportKind& kind : kKinds)
        if (returned.find(Pattern(kind)) != std::string::npos) return kind.Format;
    return std::nullopt;
}

std::optional<TExportFormat> ExportFormatFromExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (extension.size() < 2) return std::nullopt;
    extension.erase(0, 1);
    for (const TExportKind& kind : kKinds)
        if (EqualsIgnoringCase(extension, kind.Name)) return kind.Format;
    return std::nullopt;
}

std::optional<TExportFormat> ExportFormatFromName(std::string_view name) {
    for (const TExportKind& kind : kKinds)
        if (kind.Name == name) return kind.Format;
    return std::nullopt;
}

std::string_view ExportFormatExtension(TExportFormat format) {
    return ExportKindOf(format).Name;
}

std::string ExportFormatNames(std::string_view separator) {
    std::string names;
    for (const TExportKind& kind : kKinds) {
        if (!names.empty()) names += separator;
        names += kind.Name;
    }
    return names;
}

TExportResult ExportTable(EventTable& table, TExportFormat format, const TExportProvenance& provenance,
                          TExportTarget& target) {
    return ExportKindOf(format).Write(table, provenance, target);
}

}  // namespace corvane
