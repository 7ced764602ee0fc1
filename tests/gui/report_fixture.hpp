#pragma once

// A fixture database for the report tests: the tables' readable fixtures, with a chosen number of
// rows of the phases of the Moon (window 06) or of conjunctions with the Sun (window 00).

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tables/table_fixture.hpp"

namespace corvane::test {

class ReportTest : public TablesTest {
  protected:
    // Replaces Table_06 by `rows` phases a week apart from 1900 January 1 on (all within 1900-2100
    // up to 10400 rows); angles 123.4567 and -1.2345 degrees.
    void SetMoonPhases(int rows) {
        Rebuild(
            "DELETE FROM Table_06; INSERT INTO Table_06 WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i "
            "+ 1 "
            "FROM n WHERE i < " +
            std::to_string(rows - 1) +
            ") SELECT 2415021.0 + i * 7, i % 4, 1234567, -12345, 380000, 60.0, NULL, NULL FROM n;");
    }
    // Adds `rows` Venus conjunctions a month apart from 1950 on to Table_00.
    void AddConjunctions(int rows) {
        Rebuild(
            "INSERT INTO Table_00 WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(rows - 1) +
            ") SELECT 1, 2433282.5 + i * 30, 1000000 + i, 500, 2890000, 30.0, 2433283.0 + i * 30, 1000500, "
            "400, "
            "2880000, 2433262.5 + i * 30, 2433302.5 + i * 30, -20.0, 20.0, 1010000, 100, 990000, -100 FROM "
            "n;");
    }

    void Rebuild(const std::string& sql) {
        database_.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.string().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        database_ = std::make_unique<EventDatabase>(dbPath_);
    }

    QString Folder() const { return QString::fromStdString(dir_.string() + "/"); }

    // Runs a command line; its standard output as text.
    static std::string Run(const std::string& command) {
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
        return out;
    }
    static bool Have(const char* program) {
        return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
    }
};

}  // namespace corvane::test
