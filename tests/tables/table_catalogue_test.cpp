#include <set>

#include "table_fixture.hpp"
#include "timecore/error.hpp"

namespace corvane::test {
namespace {

std::set<std::string> SortableFields(const TTableSpec& definition) {
    std::set<std::string> fields;
    for (const auto& h : definition.HeaderSorts) fields.emplace(h.Field);
    for (const auto& c : definition.SortChoices) fields.emplace(c.Field);
    return fields;
}

TEST(TableCatalogue, ShapeOfTheTenGrids) {
    const int columns[kTableCount] = {20, 10, 11, 20, 10, 9, 7, 14, 15, 16};
    const int headerRows[kTableCount] = {2, 1, 2, 2, 1, 1, 1, 1, 1, 1};
    const int printed[kTableCount] = {12, 10, 11, 12, 10, 9, 7, 14, 15, 16};
    const int html[kTableCount] = {800, 700, 800, 800, 700, 700, 600, 700, 700, 700};
    for (int n = 0; n < kTableCount; ++n) {
        const TTableSpec& s = TableSpec(n);
        EXPECT_EQ(s.Number, n);
        EXPECT_EQ(static_cast<int>(s.Columns.size()), columns[n]) << s.FormName;
        EXPECT_EQ(s.HeaderRows, headerRows[n]) << s.FormName;
        EXPECT_EQ(s.Report.PrintColumns, printed[n]) << s.FormName;
        EXPECT_EQ(s.HtmlWidth, html[n]) << s.FormName;
        for (const auto& g : s.HeaderGroups) {
            EXPECT_LE(0, g.FirstColumn) << s.FormName;
            EXPECT_LE(g.FirstColumn, g.LastColumn) << s.FormName;
            EXPECT_LT(g.LastColumn, columns[n]) << s.FormName;
        }
        for (const auto& h : s.HeaderSorts) EXPECT_LT(h.Column, columns[n]) << s.FormName << " " << h.Field;
        EXPECT_EQ(StoredFieldIndex(s, s.PositionField) >= 0, true) << s.FormName;
    }
    EXPECT_THROW(TableSpec(10), Error);
    EXPECT_THROW(TableSpec(-1), Error);
}

// Each cell reads its fields by name; the positions come from the stored field list itself.
TEST(TableCatalogue, EveryCellReadsStoredFieldsOfItsTable) {
    for (int n = 0; n < kTableCount; ++n) {
        const TTableSpec& s = TableSpec(n);
        for (const TColumnSpec& c : s.Columns) {
            ASSERT_FALSE(c.Cell.Fields[0].empty()) << s.FormName << " " << c.Field;
            for (std::size_t i = 0; i < c.Cell.Fields.size(); ++i) {
                if (c.Cell.Fields[i].empty()) {
                    EXPECT_EQ(c.Cell.At[i], -1) << s.FormName << " " << c.Field;
                    continue;
                }
                ASSERT_GE(c.Cell.At[i], 0) << s.FormName << " " << c.Field << " " << c.Cell.Fields[i];
                EXPECT_EQ(s.StoredFields[static_cast<std::size_t>(c.Cell.At[i])].Name, c.Cell.Fields[i])
                    << s.FormName << " " << c.Field;
            }
            if (!c.DisplayFormat.empty()) {
                const auto point = c.DisplayFormat.find('.');
                EXPECT_EQ(c.Decimals, static_cast<int>(c.DisplayFormat.size() - point - 1))
                    << c.DisplayFormat;
            }
        }
        // The station columns lie within the grid and are the columns that read the stations.
        const TStationColumns& st = s.Stations;
        for (int col = 0; col < static_cast<int>(s.Columns.size()); ++col) {
            const TCellKind kind = s.Columns[static_cast<std::size_t>(col)].Cell.Kind;
            if (kind == TCellKind::StationDate || kind == TCellKind::StationAngle) {
                EXPECT_TRUE(col >= st.First && col <= st.Last) << s.FormName << " column " << col;
            }
        }
        EXPECT_LT(st.Last, static_cast<int>(s.Columns.size())) << s.FormName;
    }
}

TEST(TableCatalogue, EverySortableFieldHasAStatusCaptionAndIsASafeOrder) {
    for (int n = 0; n < kTableCount; ++n) {
        const TTableSpec& s = TableSpec(n);
        for (const auto& field : SortableFields(s)) {
            EXPECT_FALSE(StatusCaption(s, field).empty()) << s.FormName << " " << field;
            EXPECT_TRUE(IsSafeOrder(s, field + " asc")) << s.FormName << " " << field;
            EXPECT_TRUE(IsSafeOrder(s, field + " desc")) << s.FormName << " " << field;
        }
        EXPECT_TRUE(IsSafeOrder(s, s.InitialOrder)) << s.FormName;
    }
}

TEST(TableCatalogue, LargestSpans) {
    struct Case {
        const char* what;
        int table;
        TBodies bodies;
        TBodyCombinations pairs;
        double span;
    };
    const Case cases[] = {
        {"00 always", 0, {1}, {}, 1000},
        {"01 always", 1, {1}, {}, 1000},
        {"02 no Mercury", 2, {3}, {}, 0},
        {"04 with Mercury", 4, {0, 3}, {}, 2000},
        {"04 without Mercury", 4, {3, 13}, {}, 0},
        {"06 always", 6, {}, {}, 500},
        {"07 Mercury - Venus", 7, {}, {1}, 2000},
        {"07 Venus - Mars", 7, {}, {13}, 3000},
        {"07 Mars - Saturn", 7, {}, {35}, 6000},
        {"07 Venus and Mercury pairs", 7, {}, {15, 5}, 2000},
        {"08 always", 8, {}, {}, 6000},
        {"09 always", 9, {}, {}, 6000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LargestSpan(TableSpec(c.table), c.bodies, c.pairs), c.span) << c.what;
}

// Every order the windows can produce runs on a real table: a misspelt field name would fail here.
TEST_F(TablesTest, EverySortableFieldRunsOnTheDatabase) {
    for (int n = 0; n < kTableCount; ++n) {
        auto t = Open(n, false);
        for (const auto& field : SortableFields(t->Definition())) {
            for (const char* direction : {" asc", " desc"}) {
                EXPECT_NO_THROW(t->SetOrder(field + direction)) << t->SQL();
                EXPECT_EQ(t->Order(), field + direction);
            }
        }
    }
}

}  // namespace
}  // namespace corvane::test
