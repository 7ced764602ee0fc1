#include "tables/cell_range_text.hpp"

#include <algorithm>

namespace corvane {

std::string CellRangeText(const EventTable& table, const TCellRange& range) {
    const int firstRow = std::max(range.FirstRow, 0);
    const int lastRow = std::min(range.LastRow, table.RowCount() - 1);
    const int firstColumn = std::max(range.FirstColumn, 0);
    const int lastColumn = std::min(range.LastColumn, table.ColumnCount() - 1);
    std::string text;
    for (int r = firstRow; r <= lastRow; ++r) {
        if (r > firstRow) text += '\n';
        bool first = true;
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (!table.ColumnVisible(c)) continue;
            if (!first) text += '\t';
            first = false;
            text += table.Cell(r, c);
        }
    }
    return text;
}

}  // namespace corvane
