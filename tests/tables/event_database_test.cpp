#include <sqlite3.h>

#include <fstream>

#include "table_fixture.hpp"
#include "timecore/error.hpp"

namespace corvane::test {
namespace {

// The message of the error raised when opening `path`, or "" when it opened.
std::string OpenError(const std::filesystem::path& path) {
    try {
        EventDatabase db(path);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

TEST_F(TablesTest, BadDatabaseFilesAreReportedWithTheirPath) {
    const auto missing = dir_ / "no such.mdb";
    const auto text = dir_ / "notes.mdb";
    std::ofstream(text)
        << "This is not a database, just a longer text file that SQLite must refuse to read.\n";
    const auto empty = dir_ / "empty.mdb";
    std::ofstream(empty).flush();
    const auto folder = dir_ / "folder.mdb";
    std::filesystem::create_directories(folder);

    struct Case {
        const char* what;
        std::filesystem::path path;
    };
    for (const Case& c : {Case{"missing file", missing}, Case{"text file", text}, Case{"empty file", empty},
                          Case{"folder", folder}}) {
        const std::string message = OpenError(c.path);
        EXPECT_NE(message.find(c.path.string()), std::string::npos) << c.what << ": " << message;
    }
    // Nothing was created for the missing file.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(TablesTest, DatabaseIsReadOnly) {
    // A statement that would write is refused by the read-only connection.
    EXPECT_THROW(database_->Query("DELETE FROM Table_06", {}), Error);
    EXPECT_EQ(database_->Query("SELECT * FROM Table_06", TableSpec(6).StoredFields).RowCount(), 7);
}

TEST_F(TablesTest, FieldNamesMatchWithoutRegardToCase) {
    const std::vector<TStoredField> fields{
        {"jd", TFieldType::Real}, {"TYPE", TFieldType::Integer}, {"eclipse", TFieldType::Text}};
    const TEventResult r = database_->Query("SELECT * FROM Table_06 WHERE type=2 AND jd > 2400000", fields);
    ASSERT_EQ(r.RowCount(), 1);
    EXPECT_EQ(r.Real(0, 0), 2451560.25);
    EXPECT_EQ(r.Integer(1, 0), 2);
    EXPECT_EQ(r.Text(2, 0), "T");
}

TEST_F(TablesTest, NullsAndTextsAreHeldPerRow) {
    const std::vector<TStoredField> fields{{"Eclipse", TFieldType::Text},
                                           {"Eclipse_mag", TFieldType::Integer}};
    const TEventResult r = database_->Query("SELECT * FROM Table_06 ORDER BY JD asc", fields);
    ASSERT_EQ(r.RowCount(), 7);
    // Rows by JD: 2171900, 2172100, 2451543.5, 2451545.5, 2451552.75, 2451560.25 (eclipse), 2451567.5.
    EXPECT_TRUE(r.IsNull(0, 0));
    EXPECT_EQ(r.Text(0, 0), "");
    EXPECT_FALSE(r.IsNull(0, 5));
    EXPECT_EQ(r.Text(0, 5), "T");
    EXPECT_EQ(r.Integer(1, 5), 1330);
    EXPECT_TRUE(r.IsNull(1, 6));
}

TEST_F(TablesTest, MissingFieldIsADatabaseErrorAndLeavesNoRows) {
    // A table without one of the window's fields: here Table_02 lacks dJD.
    sqlite3* db = nullptr;
    const auto path = dir_ / "short.mdb";
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "CREATE TABLE Table_02 (Body INTEGER, JD REAL, l INTEGER, b INTEGER, r INTEGER, JD1 REAL,"
                  " l1 INTEGER, b1 INTEGER, r1 INTEGER);"
                  "INSERT INTO Table_02 VALUES (3, 2451700.0, 1, 2, 3, 2451701.0, 1, 2, 3);",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EventDatabase shortDb(path);
    EventTable table(2, formats_, *deltaT_, &shortDb);
    try {
        table.Calculate();
        FAIL() << "no error for the missing field";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("dJD"), std::string::npos) << e.what();
    }
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(table.StatusTexts()[0], "no records found");
}

}  // namespace
}  // namespace corvane::test
