#include "tables/export_grid.hpp"

#include <algorithm>
#include <string>

#include "timecore/error.hpp"

namespace corvane {

std::size_t TGridSnapshot::ColumnCount() const {
    if (!Header.empty()) return Header.front().size();
    if (!Rows.empty()) return Rows.front().size();
    return 0;
}

TCellAlignment TGridSnapshot::Alignment(std::size_t column) const {
    return column < Alignments.size() ? Alignments[column] : TCellAlignment::caLeft;
}

const TGridMerge* TGridSnapshot::MergeAt(std::size_t row, std::size_t column) const {
    for (const TGridMerge& m : Merges)
        if (m.Row == row && m.Column == column) return &m;
    return nullptr;
}

bool TGridSnapshot::IsCoveredByMerge(std::size_t row, std::size_t column) const {
    return std::any_of(Merges.begin(), Merges.end(), [&](const TGridMerge& m) {
        bool inside = row >= m.Row && row < m.Row + m.RowCount && column >= m.Column &&
                      column < m.Column + m.ColumnCount;
        return inside && !(row == m.Row && column == m.Column);
    });
}

void TGridSnapshot::Validate() const {
    const std::size_t columns = ColumnCount();
    for (const auto& row : Header)
        if (row.size() != columns) throw Error("Export: a header row does not have one text per column.");
    for (const auto& row : Rows)
        if (row.size() != columns) throw Error("Export: a table row does not have one text per column.");
    for (const TGridMerge& m : Merges)
        if (m.RowCount == 0 || m.ColumnCount == 0 || m.Row + m.RowCount > Header.size() ||
            m.Column + m.ColumnCount > columns)
            throw Error("Export: a merged header cell lies outside the header.");
}

std::optional<std::string> ExportRecordLimitMessage(std::size_t records) {
    if (records <= MaxExportRecords) return std::nullopt;
    return "The number of records to export (" + std::to_string(records) + ") exceeds the maximum (" +
           std::to_string(MaxExportRecords) + ").";
}

}  // namespace corvane
