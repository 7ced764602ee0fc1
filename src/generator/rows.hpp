#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace corvane::generator {

// One stored value: NULL, an integer, a float or a text.
using Cell = std::variant<std::monostate, std::int64_t, double, std::string>;
// One row, its cells in the column order of the table's schema.
using Row = std::vector<Cell>;

struct TableRows {
    int table = 0;
    std::vector<Row> rows;
};

// What one task computed: rows for one or more tables, each in chronological order.
struct TaskOutput {
    std::vector<TableRows> tables;

    std::vector<Row>& RowsOf(int table) {
        for (auto& t : tables) {
            if (t.table == table) return t.rows;
        }
        tables.push_back(TableRows{table, {}});
        return tables.back().rows;
    }
};

}  // namespace corvane::generator
