#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// Horizontal alignment of a grid column, carried into the HTML and text exports.
enum class TCellAlignment { caLeft, caCentre, caRight };

// A block of merged header cells; its text is the text of its top-left cell.
struct TGridMerge {
    std::size_t Row = 0;
    std::size_t Column = 0;
    std::size_t RowCount = 1;
    std::size_t ColumnCount = 1;
};

// Where the numbers of an export come from, so that a file found months later still says what it
// holds: written as the workbook's document properties and the HTML page's meta data.
struct TExportProvenance {
    std::string Application;                                   // author and generator of the file
    std::string Subject;                                       // one line: table, range and time scale
    std::vector<std::pair<std::string, std::string>> Details;  // short key, text; in this order

    bool Empty() const { return Application.empty() && Subject.empty() && Details.empty(); }
};

// What a table grid shows, independent of any widget: the header rows (one text per visible column,
// merged blocks listed separately), then every row's display texts in the grid's order.
struct TGridSnapshot {
    std::string Title;
    std::vector<std::vector<std::string>> Header;
    std::vector<TGridMerge> Merges;
    std::vector<TCellAlignment> Alignments;  // one per column; missing entries count as left
    std::vector<std::vector<std::string>> Rows;
    int HtmlTableWidth = 700;      // pixels
    TExportProvenance Provenance;  // empty: the files say nothing about their source

    std::size_t ColumnCount() const;
    TCellAlignment Alignment(std::size_t column) const;
    // The merge that starts at (row, column), if any.
    const TGridMerge* MergeAt(std::size_t row, std::size_t column) const;
    // True when (row, column) lies inside a merge without being its top-left cell.
    bool IsCoveredByMerge(std::size_t row, std::size_t column) const;
    // Checks that every row has ColumnCount() texts and that merges lie inside the header;
    // throws Error otherwise.
    void Validate() const;
};

// Rows given one at a time: a source calls the sink once per row with its texts, in order, and may
// be asked more than once (each time the same rows).
using TGridRowSink = std::function<void(const std::vector<std::string>& cells)>;
using TGridRowSource = std::function<void(const TGridRowSink& sink)>;

// The export kinds, in the order of the export dialog's filter: the four of the grid, then the
// calendar of the table's events (iCalendar).
enum class TExportFormat { efXlsx, efHtml, efText, efCsv, efIcs };

// The largest result the table windows export.
inline constexpr std::size_t MaxExportRecords = 10000;

// The refusal text for a result of `records` rows, or nothing when the result may be exported.
std::optional<std::string> ExportRecordLimitMessage(std::size_t records);

}  // namespace corvane
