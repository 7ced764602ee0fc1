#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "table_fixture.hpp"
#include "tables/cell_range_text.hpp"
#include "tables/export_provenance.hpp"
#include "tables/export_snapshot.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::TablesTest;

// The fixture database with the description that qel-gen writes.
class Provenance : public TablesTest {
  protected:
    void AddInfoTable() {
        database_.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.string().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE Info (key TEXT PRIMARY KEY, value TEXT);"
                               "INSERT INTO Info VALUES ('generator', 'qel-gen 0.1.0');"
                               "INSERT INTO Info VALUES ('ephemeris', 'JPL DE431 (Swiss Ephemeris files)');"
                               "INSERT INTO Info VALUES ('created', '2026-12-01T10:00:00Z');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        database_ = std::make_unique<EventDatabase>(dbPath_);
    }

    std::string Detail(const TExportProvenance& p, const std::string& key) {
        for (const auto& [k, v] : p.Details)
            if (k == key) return v;
        return "(missing)";
    }
};

TEST_F(Provenance, DatabaseInfoIsReadInTheGeneratorsOrderAndIsEmptyWithoutTheTable) {
    EXPECT_TRUE(ReadDatabaseInfo(*database_).empty());
    AddInfoTable();
    const auto info = ReadDatabaseInfo(*database_);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info[0], (std::pair<std::string, std::string>{"generator", "qel-gen 0.1.0"}));
    EXPECT_EQ(info[2], (std::pair<std::string, std::string>{"created", "2026-12-01T10:00:00Z"}));
}

TEST_F(Provenance, DescribesTableRangeTimeScaleDeltaTAndDatabase) {
    AddInfoTable();
    auto t = Open(6);
    TExportProvenance p = ExportProvenance(*t, "2026-12-13T01:00:00Z");
    EXPECT_EQ(p.Application, "Corvane Astronomical Tables");
    EXPECT_EQ(p.Subject, "Phases of the Moon, 1900.00 - 2100.00, all times in UT");
    EXPECT_EQ(Detail(p, "time-scale"), "UT (universal time)");
    EXPECT_EQ(Detail(p, "statement"), t->SQL());
    // The fixture's Delta T: its own file with the built-in table switched off.
    EXPECT_EQ(Detail(p, "delta-t"), "the file \"constant hour.txt\" (2 values)");
    EXPECT_EQ(Detail(p, "database"), "qel.mdb");
    EXPECT_EQ(Detail(p, "database-generator"), "qel-gen 0.1.0");
    EXPECT_EQ(Detail(p, "database-created"), "2026-12-01T10:00:00Z");
    EXPECT_EQ(Detail(p, "exported"), "2026-12-13T01:00:00Z");

    t->SetUseET(true);
    deltaT_->SetUseInternalDeltaTTable(true);
    p = ExportProvenance(*t, "");
    EXPECT_EQ(p.Subject, "Phases of the Moon, 1900.00 - 2100.00, all times in TD");
    EXPECT_EQ(Detail(p, "delta-t"),
              "the built-in table (version " + std::string(deltaT_->BuiltInVersion()) +
                  ") from 1620 on, the file \"constant hour.txt\" (2 values) before 1620");
}

TEST_F(Provenance, HtmlExportCarriesTheProvenanceAsMetaElements) {
    AddInfoTable();
    auto t = Open(6);
    const fs::path file = dir_ / "phases.html";
    ASSERT_EQ(ExportTableWindow(*t, formats_, TExportFormat::efHtml, file), std::nullopt);
    const std::string html = ReadText(file);
    EXPECT_NE(html.find("<meta name=\"generator\" content=\"Corvane Astronomical Tables\">"),
              std::string::npos)
        << html.substr(0, 800);
    EXPECT_NE(html.find("<meta name=\"description\" content=\"Phases of the Moon, 1900.00 - 2100.00, all "
                        "times in UT\">"),
              std::string::npos);
    EXPECT_NE(
        html.find("<meta name=\"corvane.database-ephemeris\" content=\"JPL DE431 (Swiss Ephemeris files)\">"),
        std::string::npos);
    // Meta data stays in the head: the table follows it.
    EXPECT_LT(html.find("corvane.exported"), html.find("<table"));
}

TEST_F(Provenance, WorkbookCarriesTheProvenanceAsDocumentProperties) {
    if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    AddInfoTable();
    auto t = Open(6);
    const fs::path book = dir_ / "phases.xlsx";
    ASSERT_EQ(ExportTableWindow(*t, formats_, TExportFormat::efXlsx, book), std::nullopt);
    const fs::path dump = dir_ / "props.txt";
    const std::string command =
        "python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "open(sys.argv[2], \"wb\").write(z.read(\"docProps/core.xml\") + "
        "z.read(\"docProps/custom.xml\"))' '" +
        book.string() + "' '" + dump.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string props = ReadText(dump);
    EXPECT_NE(props.find("<dc:title>Phases of the Moon</dc:title>"), std::string::npos) << props;
    EXPECT_NE(props.find("<dc:creator>Corvane Astronomical Tables</dc:creator>"), std::string::npos);
    EXPECT_NE(props.find("<dc:subject>Phases of the Moon, 1900.00 - 2100.00, all times in UT</dc:subject>"),
              std::string::npos);
    EXPECT_NE(props.find("database-generator: qel-gen 0.1.0"), std::string::npos);
    EXPECT_NE(props.find("name=\"database-created\""), std::string::npos);
    EXPECT_NE(props.find("2026-12-01T10:00:00Z"), std::string::npos);
}

TEST_F(TablesTest, ClipboardTextOfARangeJoinsCellsWithTabsAndRowsWithLineBreaks) {
    auto t = Open(6);
    ASSERT_GE(t->RowCount(), 3);
    // Rows 2-3, columns 0-2 (phase, JD, date).
    EXPECT_EQ(CellRangeText(*t, {1, 2, 0, 2}), t->Cell(1, 0) + "\t" + t->Cell(1, 1) + "\t" + t->Cell(1, 2) +
                                                   "\n" + t->Cell(2, 0) + "\t" + t->Cell(2, 1) + "\t" +
                                                   t->Cell(2, 2));
    EXPECT_EQ(CellRangeText(*t, {0, 0, 0, 0}), "Last Quarter");
    // Clipped to the result; a range outside it is empty.
    EXPECT_EQ(CellRangeText(*t, {t->RowCount() - 1, t->RowCount() + 5, 0, 0}), t->Cell(t->RowCount() - 1, 0));
    EXPECT_EQ(CellRangeText(*t, {t->RowCount(), t->RowCount() + 1, 0, 3}), "");
}

TEST_F(TablesTest, ClipboardTextLeavesOutHiddenColumns) {
    auto t = Open(3);
    t->SetBodies({6});  // Uranus only: the station columns 12 .. 19 are hidden
    ASSERT_GE(t->RowCount(), 1);
    ASSERT_FALSE(t->ColumnVisible(12));
    EXPECT_EQ(CellRangeText(*t, {0, 0, 11, 19}), t->Cell(0, 11));
}

}  // namespace
}  // namespace corvane
