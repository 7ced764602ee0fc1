#pragma once

#include <string>

#include "tables/event_table.hpp"

namespace corvane {

// A rectangle of grid cells: rows of the result and columns of the table's catalogue, both
// 0-based and inclusive.
struct TCellRange {
    int FirstRow = 0;
    int LastRow = 0;
    int FirstColumn = 0;
    int LastColumn = 0;
};

// The plain text the clipboard receives for a range of cells: the display texts as the grid shows
// them, a tab between the cells of a row and a line break between rows (none after the last).
// Hidden columns are left out as the grid does not show them; the range is clipped to the result,
// and an empty result or range gives an empty text.
std::string CellRangeText(const EventTable& table, const TCellRange& range);

}  // namespace corvane
