#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "table_fixture.hpp"
#include "tables/export_kinds.hpp"
#include "tables/export_provenance.hpp"
#include "tables/export_snapshot.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

using test::TablesTest;

// Every cell of every visible column of the rows the table hands out batch by batch.
std::vector<std::vector<std::string>> CellsByBatches(EventTable& t, int batchRows, int* batches = nullptr) {
    std::vector<std::vector<std::string>> rows;
    t.ForEachRowBatch(
        [&] {
            if (batches) ++*batches;
            if (!t.HoldsRows()) {
                EXPECT_LE(t.RowCount(), batchRows);
            }
            for (int r = 0; r < t.RowCount(); ++r) {
                rows.emplace_back();
                for (int c = 0; c < t.ColumnCount(); ++c)
                    if (t.ColumnVisible(c)) rows.back().push_back(t.Cell(r, c));
            }
        },
        batchRows);
    return rows;
}

// A table that does not hold its rows reads its statement in batches: the same rows and cells, in
// the same order, as the table that fetched them all; afterwards it holds nothing again.
TEST_F(TablesTest, RowsReadInBatchesAreTheRowsOfTheWholeResult) {
    for (int number : {0, 1, 6, 8}) {
        SCOPED_TRACE(number);
        auto whole = Open(number);
        ASSERT_GE(whole->RowCount(), 2);
        std::vector<std::vector<std::string>> expected;
        for (int r = 0; r < whole->RowCount(); ++r) {
            expected.emplace_back();
            for (int c = 0; c < whole->ColumnCount(); ++c)
                if (whole->ColumnVisible(c)) expected.back().push_back(whole->Cell(r, c));
        }
        // Held rows come in one batch, without a new query.
        int batches = 0;
        EXPECT_EQ(CellsByBatches(*whole, 1, &batches), expected);
        EXPECT_EQ(batches, 1);

        auto streamed = Open(number, false);
        streamed->CalculateWithoutRows();
        EXPECT_FALSE(streamed->HoldsRows());
        EXPECT_EQ(streamed->SQL(), whole->SQL());
        batches = 0;
        EXPECT_EQ(CellsByBatches(*streamed, 1, &batches), expected);
        EXPECT_EQ(batches, whole->RowCount());
        EXPECT_EQ(streamed->RowCount(), 0);
    }
}

TEST_F(TablesTest, AFailureWhileReadingABatchLeavesTheTableAsItWas) {
    auto t = Open(6, false);
    t->CalculateWithoutRows();
    EXPECT_THROW(t->ForEachRowBatch([] { throw Error("stop"); }, 2), Error);
    EXPECT_EQ(t->RowCount(), 0);
    // A statement the database refuses (here: the table lacks the stored fields) is refused before
    // any row is read.
    const auto lacking = dir_ / "lacking.mdb";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(lacking.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Table_06 (JD REAL, Type INTEGER);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const EventDatabase other(lacking);
    t->SetDatabase(&other);
    EXPECT_THROW(t->CalculateWithoutRows(), Error);
    t->SetDatabase(nullptr);
}

// The export of a table that streams its rows is the same bytes as that of the table holding
// them, in every kind written to a stream.
TEST_F(TablesTest, AStreamedExportIsTheSameAsTheExportOfTheWholeResult) {
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    for (int number : {0, 1, 6, 9}) {
        for (const TExportKind& kind : ExportKinds()) {
            if (kind.Format == TExportFormat::efXlsx) continue;  // a zip archive: its own test reads it back
            SCOPED_TRACE(std::to_string(number) + " " + std::string(kind.Name));
            auto whole = Open(number);
            auto streamed = Open(number, false);
            streamed->CalculateWithoutRows();
            const TExportProvenance provenance = ExportProvenance(*whole, "2023-11-14T22:13:20Z");
            std::ostringstream a, b;
            TExportTarget toA(a), toB(b);
            ExportTable(*whole, kind.Format, provenance, toA);
            ExportTable(*streamed, kind.Format, provenance, toB);
            EXPECT_FALSE(a.str().empty());
            EXPECT_EQ(a.str(), b.str());
        }
    }
    ::unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace corvane
