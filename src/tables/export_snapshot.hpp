#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tables/event_table.hpp"
#include "tables/export_grid.hpp"
#include "timecore/formatting.hpp"

namespace corvane {

// What the table's grid shows now: its visible columns with their header row or rows (the upper
// row's group captions as merged blocks, "Body" and "T/O" over both rows, the merged "Elongation"
// headers), then every row of the whole result in the result's order, each cell formatted with the
// current display formats. The HTML width and the title come from the table's catalogue entry.
TGridSnapshot GridSnapshot(const EventTable& table);
// The same without rows: title, header rows, merges, alignments and HTML width.
TGridSnapshot GridLayout(const EventTable& table);
// The rows of the table's whole result as the grid shows them, one at a time: the rows it holds,
// or (after CalculateWithoutRows) its statement's rows read in batches, so that no more than a
// batch is held.
TGridRowSource TableRows(EventTable& table);

// The table window's export: a result of more than 10000 rows is refused with the message returned
// (no file is written); otherwise the grid is written with angles in decimal degrees (the workbook
// and the HTML page with the table's provenance, see ExportProvenance), or for efIcs the table's
// events as a calendar (see ExportCalendar; its message is returned: how many events were left out,
// or why no file was written); then the query runs again, so the current row is the first (also
// after a write error, which raises Error). The cells are written with `formats` (the formats the
// table reads) but decimal angles, without changing `formats` itself. The table's listeners hear
// once before and once after the whole export.
std::optional<std::string> ExportTableWindow(EventTable& table, const TDisplayFormats& formats,
                                             TExportFormat format, const std::filesystem::path& path);

}  // namespace corvane
