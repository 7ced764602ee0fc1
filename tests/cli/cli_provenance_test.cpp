#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_program.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::CliProgram;
using test::RunResult;

// qel-cli's workbooks and HTML pages say where their numbers come from, as the window's exports
// do: the database's own description, the statement, range, time scale, Delta T source and time.
class CliProvenance : public CliProgram {
  protected:
    void SetUp() override {
        CliProgram::SetUp();
        if (IsSkipped()) return;
        ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE Info (key TEXT PRIMARY KEY, value TEXT);"
                               "INSERT INTO Info VALUES ('generator', 'qel-gen 1.0');"
                               "INSERT INTO Info VALUES ('ephemeris', 'JPL DE431 (Swiss Ephemeris files)');"
                               "INSERT INTO Info VALUES ('delta_t', 'Swiss Ephemeris default model');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    void TearDown() override {
        ::unsetenv("SOURCE_DATE_EPOCH");
        CliProgram::TearDown();
    }

    static std::string Python() {
        return std::system("/usr/bin/python3 -c 'import html' >/dev/null 2>&1") == 0 ? "/usr/bin/python3"
                                                                                     : "python3";
    }

    // The provenance a file holds, key -> value (see provenance_readback.py).
    std::map<std::string, std::string> Provenance(const fs::path& file) {
        const fs::path listing = dir_ / "provenance.txt";
        const std::string command = Python() + " " + Quote(QEL_PROVENANCE_READBACK) + " " +
                                    Quote(file.string()) + " >" + Quote(listing.string());
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::map<std::string, std::string> pairs;
        std::istringstream lines(test::ReadFile(listing));
        for (std::string line; std::getline(lines, line);) {
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) pairs[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return pairs;
    }
};

TEST_F(CliProvenance, WorkbookAndPageCarryTheSameProvenanceAsTheWindowsExports) {
    const std::vector<std::string> selection{"--table", "6",    "--db", db_.string(), "--from", "2000",
                                             "--to",    "2001", "--td", "--phases",   "full"};
    std::vector<std::string> sql{"sql"};
    sql.insert(sql.end(), selection.begin(), selection.end());
    const RunResult statement = Run(sql);
    ASSERT_EQ(statement.status, 0) << statement.err;

    std::map<std::string, std::map<std::string, std::string>> found;
    for (const std::string kind : {"html", "xlsx"}) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), selection.begin(), selection.end());
        const fs::path file = dir_ / ("full." + kind);
        for (const std::string& a : {std::string("--format"), kind, std::string("--out"), file.string()})
            args.push_back(a);
        const RunResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        found[kind] = Provenance(file);
    }
    const std::map<std::string, std::string>& page = found["html"];
    EXPECT_EQ(page.at("generator"), "Corvane Astronomical Tables");
    EXPECT_EQ(page.at("description"), "Phases of the Moon, 2000.00 - 2001.00, all times in TD");
    EXPECT_EQ(page.at("corvane.table"), "Phases of the Moon");
    EXPECT_EQ(page.at("corvane.range"), "2000.00 - 2001.00");
    EXPECT_EQ(page.at("corvane.statement") + "\n", statement.out);
    EXPECT_EQ(page.at("corvane.time-scale"), "TD (dynamical time)");
    EXPECT_FALSE(page.at("corvane.delta-t").empty());
    EXPECT_EQ(page.at("corvane.database"), "fixture.mdb");
    EXPECT_EQ(page.at("corvane.database-generator"), "qel-gen 1.0");
    EXPECT_EQ(page.at("corvane.database-ephemeris"), "JPL DE431 (Swiss Ephemeris files)");
    EXPECT_EQ(page.at("corvane.database-delta_t"), "Swiss Ephemeris default model");
    EXPECT_EQ(page.at("corvane.exported"), "2023-11-14T22:13:20Z");  // SOURCE_DATE_EPOCH

    // The workbook: the same details as custom properties, the program as author, the page's
    // description as subject.
    const std::map<std::string, std::string>& book = found["xlsx"];
    EXPECT_EQ(book.at("creator"), page.at("generator"));
    EXPECT_EQ(book.at("subject"), page.at("description"));
    for (const auto& [key, value] : page) {
        if (key.rfind("corvane.", 0) == 0) {
            EXPECT_EQ(book.count(key) ? book.at(key) : "(missing)", value) << key;
        }
    }
}

}  // namespace
}  // namespace corvane
