#pragma once

#include "tables/event_table.hpp"
#include "tables/export_grid.hpp"

namespace corvane {

// What the table's grid shows now: its visible columns with their header row or rows (the upper
// row's group captions as merged blocks, "Body" and "T/O" over both rows, the merged "Elongation"
// headers), then every row of the whole result in the result's order, each cell formatted with the
// current display formats. The HTML width and the title come from the table's catalogue entry.
TGridSnapshot GridSnapshot(const EventTable& table);

}  // namespace corvane
