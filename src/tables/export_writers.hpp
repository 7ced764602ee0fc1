#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "tables/export_grid.hpp"
#include "tables/export_kinds.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane {

// Comma-separated values: RFC 4180 quoting, CRLF line ends, UTF-8 texts as the grid shows them.
void WriteCsv(const TGridSnapshot& grid, std::ostream& out);
// Plain text with aligned columns (two blanks between columns, merged header texts centred over their block).
void WriteText(const TGridSnapshot& grid, std::ostream& out);
// A complete HTML page holding one table (cell padding 2, the grid's table width).
void WriteHtml(const TGridSnapshot& grid, std::ostream& out);

// The same writers over a grid's header (`grid`: title, header rows, merges, alignments, HTML width,
// provenance; its Rows are not read) and the rows that `rows` gives one at a time, so that nothing
// holds all rows: CSV, HTML and the workbook read them once, the text twice (for the widths of its
// columns first). A row without one text per column raises Error.
void WriteCsv(const TGridSnapshot& grid, const TGridRowSource& rows, std::ostream& out);
void WriteText(const TGridSnapshot& grid, const TGridRowSource& rows, std::ostream& out);
void WriteHtml(const TGridSnapshot& grid, const TGridRowSource& rows, std::ostream& out);
void ExportGrid(const TGridSnapshot& grid, const TGridRowSource& rows, TExportFormat format,
                TFileReplacement& file);
void ExportGrid(const TGridSnapshot& grid, const TGridRowSource& rows, TExportFormat format,
                std::ostream& out);
// The rows a snapshot holds, as a source.
TGridRowSource RowsOf(const TGridSnapshot& grid);

// Writes the grid to `path` in one of the four grid formats (the calendar is written from the
// table: see export_calendar.hpp; efIcs here raises Error). The file is written beside its final name first
// and renamed over it only when complete, so a failed export leaves any earlier file untouched.
void ExportGrid(const TGridSnapshot& grid, TExportFormat format, const std::filesystem::path& path);
// The same into a replacement made earlier (so that a program can check the target before it
// works), which is then put in place.
void ExportGrid(const TGridSnapshot& grid, TExportFormat format, TFileReplacement& file);
// The same into a stream (for the workbook through a temporary file in the system's temporary folder).
void ExportGrid(const TGridSnapshot& grid, TExportFormat format, std::ostream& out);

}  // namespace corvane
