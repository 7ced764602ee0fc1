#include "tables/export_snapshot.hpp"

#include "tables/export_kinds.hpp"
#include "tables/export_provenance.hpp"
#include "tables/export_writers.hpp"

#include <string>
#include <vector>

namespace corvane {

namespace {

TCellAlignment ToCellAlignment(TAlignment a) {
    switch (a) {
        case TAlignment::Centre:
            return TCellAlignment::caCentre;
        case TAlignment::Right:
            return TCellAlignment::caRight;
        case TAlignment::Left:
            break;
    }
    return TCellAlignment::caLeft;
}

}  // namespace

namespace {

// The table's visible columns, in order.
std::vector<int> VisibleColumns(const EventTable& table) {
    std::vector<int> visible;
    for (int c = 0; c < table.ColumnCount(); ++c)
        if (table.ColumnVisible(c)) visible.push_back(c);
    return visible;
}

}  // namespace

TGridSnapshot GridLayout(const EventTable& table) {
    const TTableSpec& definition = table.Definition();
    TGridSnapshot grid;
    grid.Title = table.Title();
    grid.HtmlTableWidth = definition.HtmlWidth;

    // Grid column index -> snapshot column index (-1: hidden).
    std::vector<int> position(static_cast<std::size_t>(table.ColumnCount()), -1);
    std::vector<int> visible;
    for (int c = 0; c < table.ColumnCount(); ++c)
        if (table.ColumnVisible(c)) {
            position[static_cast<std::size_t>(c)] = static_cast<int>(visible.size());
            visible.push_back(c);
        }

    std::vector<std::string> lower;
    for (int c : visible) {
        lower.emplace_back(table.HeaderText(c));
        grid.Alignments.push_back(ToCellAlignment(definition.Columns[static_cast<std::size_t>(c)].Alignment));
    }

    const bool twoRows = definition.HeaderRows >= 2;
    std::vector<std::string> upper(visible.size());
    for (const THeaderGroup& g : table.HeaderGroups()) {
        // The visible part of the group; a group whose columns are all hidden disappears.
        int first = -1, count = 0;
        for (int c = g.FirstColumn; c <= g.LastColumn && c < table.ColumnCount(); ++c) {
            const int p = position[static_cast<std::size_t>(c)];
            if (p < 0) continue;
            if (first < 0) first = p;
            ++count;
        }
        if (first < 0) continue;
        const auto at = static_cast<std::size_t>(first);
        if (twoRows) {
            upper[at] = std::string(g.Caption);
            if (g.SpansBothRows)
                grid.Merges.push_back({0, at, 2, 1});
            else if (count > 1)
                grid.Merges.push_back({0, at, 1, static_cast<std::size_t>(count)});
        } else if (count > 1) {
            // A merged header cell of a one-row grid shows the group's caption across its columns.
            lower[at] = std::string(g.Caption);
            grid.Merges.push_back({0, at, 1, static_cast<std::size_t>(count)});
        }
    }
    // The columns seen from the user's place follow the table's own ones, under one caption that
    // names the place where the grid has a row for it.
    const int local = table.LocalColumnCount();
    for (int i = 0; i < local; ++i) {
        lower.emplace_back(table.LocalHeaderText(i));
        upper.emplace_back(i == 0 && twoRows ? table.LocalGroupCaption() : std::string());
        grid.Alignments.push_back(ToCellAlignment(table.LocalColumn(i).Alignment));
    }
    if (twoRows && local > 1) grid.Merges.push_back({0, visible.size(), 1, static_cast<std::size_t>(local)});
    if (twoRows) grid.Header.push_back(std::move(upper));
    grid.Header.push_back(std::move(lower));
    return grid;
}

TGridSnapshot GridSnapshot(const EventTable& table) {
    TGridSnapshot grid = GridLayout(table);
    const std::vector<int> visible = VisibleColumns(table);
    grid.Rows.reserve(static_cast<std::size_t>(table.RowCount()));
    for (int r = 0; r < table.RowCount(); ++r) {
        std::vector<std::string> row;
        row.reserve(visible.size());
        for (int c : visible) row.push_back(table.Cell(r, c));
        for (int i = 0; i < table.LocalColumnCount(); ++i) row.push_back(table.LocalCell(r, i));
        grid.Rows.push_back(std::move(row));
    }
    return grid;
}

TGridRowSource TableRows(EventTable& table) {
    return [&table](const TGridRowSink& sink) {
        const std::vector<int> visible = VisibleColumns(table);
        const int local = table.LocalColumnCount();
        std::vector<std::string> row(visible.size() + static_cast<std::size_t>(local));
        table.ForEachRowBatch([&] {
            for (int r = 0; r < table.RowCount(); ++r) {
                for (std::size_t i = 0; i < visible.size(); ++i) row[i] = table.Cell(r, visible[i]);
                for (int i = 0; i < local; ++i) row[visible.size() + static_cast<std::size_t>(i)] = table.LocalCell(r, i);
                sink(row);
            }
        });
    };
}

std::optional<std::string> ExportTableWindow(EventTable& table, const TDisplayFormats& formats,
                                             TExportFormat format, const std::filesystem::path& path) {
    if (auto refusal = ExportRecordLimitMessage(static_cast<std::size_t>(table.RowCount()))) return refusal;
    // The table's listeners hear one change around the export and the query after it; the other
    // tables, which share the formats, see nothing of the decimal angles.
    TEventTableUpdate update(table);
    TDisplayFormats exported = formats;
    exported.AngleFormat = afmDecimal;
    std::optional<std::string> message;
    try {
        const TCellFormatsScope decimal(table, exported);
        TFileReplacement file(path);
        TExportTarget target(file);
        message = ExportTable(table, format, ExportProvenance(table, ExportTimestamp()), target).Message;
    } catch (...) {
        table.Calculate();
        throw;
    }
    table.Calculate();
    return message;
}

}  // namespace corvane
