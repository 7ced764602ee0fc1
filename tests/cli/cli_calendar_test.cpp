#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_program.hpp"
#include "tables/export_kinds.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::CliProgram;
using test::ReadFile;
using test::RunResult;
using ::testing::HasSubstr;

// qel-cli --format ics, read back by python3-icalendar (tests/cli/calendar_readback.py).
class CliCalendar : public CliProgram {
  protected:
    void SetUp() override {
        CliProgram::SetUp();
        if (IsSkipped()) return;
        ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    }
    void TearDown() override {
        ::unsetenv("SOURCE_DATE_EPOCH");
        CliProgram::TearDown();
    }

    // Debian's python3 with python3-icalendar (another python3 may come first on the PATH), or empty.
    static std::string PythonWithIcalendar() {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            const std::string probe = std::string(candidate) + " -c 'import icalendar' >/dev/null 2>&1";
            if (std::system(probe.c_str()) == 0) return candidate;
        }
        return {};
    }

    void AddRows(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Exports the selection as CSV (UT) and twice as a calendar (the second asking for TD, which
    // the calendar ignores), checks that both calendars are the same bytes, and returns what the
    // read-back script says.
    std::string ReadBack(const std::string& table, const std::vector<std::string>& selection,
                         const std::vector<std::string>& dateCaptions, RunResult* calendarRun = nullptr) {
        const auto exportTo = [&](const std::string& format, const fs::path& file, bool td) {
            std::vector<std::string> args{"export",   "--table", table,   "--db",       db_.string(),
                                          "--format", format,    "--out", file.string()};
            args.insert(args.end(), selection.begin(), selection.end());
            if (td) args.push_back("--td");
            return Run(args);
        };
        const fs::path csv = dir_ / "t.csv", first = dir_ / "a.ics", second = dir_ / "b.ics";
        const RunResult grid = exportTo("csv", csv, false);
        EXPECT_EQ(grid.status, 0) << grid.err;
        const RunResult a = exportTo("ics", first, false);
        const RunResult b = exportTo("ics", second, true);
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(a.err, b.err);
        if (calendarRun) *calendarRun = a;
        EXPECT_EQ(ReadFile(first), ReadFile(second)) << "table " << table << ": --td changed the calendar";
        const int headerRows = table == "0" || table == "2" || table == "3" ? 2 : 1;
        std::string command = PythonWithIcalendar() + " " + Quote(QEL_CALENDAR_READBACK) + " " +
                              Quote(first.string()) + " " + Quote(second.string()) + " " +
                              Quote(csv.string()) + " " + std::to_string(headerRows);
        for (const std::string& caption : dateCaptions) command += " " + Quote(caption);
        command += " >" + Quote((dir_ / "readback.txt").string()) + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << ReadFile(dir_ / "readback.txt");
        return ReadFile(dir_ / "readback.txt");
    }
};

TEST_F(CliCalendar, EveryTableReadsBackWithTheWindowsUniversalTimes) {
    if (PythonWithIcalendar().empty())
        FAIL() << "python3-icalendar is missing (scripts/bootstrap installs it)";
    struct Case {
        const char* table;
        std::vector<std::string> selection;
        int events;
    };
    const Case cases[] = {{"0", {"--kind", "both"}, 2},
                          {"1", {}, 2},
                          {"2", {"--bodies", "3,4"}, 2},
                          {"3", {"--bodies", "3,6"}, 2},
                          {"4", {"--kind", "both"}, 2},
                          {"5", {}, 8},  // two years of four events
                          {"6", {}, 3},
                          {"7", {"--pairs", "1,45"}, 2},
                          {"8", {}, 2},
                          {"9", {}, 1}};
    for (const Case& c : cases) {
        const std::vector<std::string> dates =
            std::string(c.table) == "5" ? std::vector<std::string>{"Spring equinox", "Summer solstice",
                                                                   "Autumn equinox", "Winter solstice"}
                                        : std::vector<std::string>{"Date/Time"};
        EXPECT_EQ(ReadBack(c.table, c.selection, dates), "ok " + std::to_string(c.events) + "\n")
            << "table " << c.table;
    }
}

TEST_F(CliCalendar, EventsBefore1583AreLeftOutWithANoteAndTheStatusStays0) {
    if (PythonWithIcalendar().empty())
        FAIL() << "python3-icalendar is missing (scripts/bootstrap installs it)";
    // Two phases in 1500 (JD 2268923.5 is 1500-01-01 in the Julian calendar) and one in 1583.
    AddRows(
        "INSERT INTO Table_06 VALUES (2268930.0, 2, 0, 0, 390000, 200.0, NULL, NULL);"
        "INSERT INTO Table_06 VALUES (2268945.0, 0, 0, 0, 390000, 200.0, NULL, NULL);"
        "INSERT INTO Table_06 VALUES (2299300.0, 0, 0, 0, 390000, 120.0, NULL, NULL);");
    RunResult run;
    EXPECT_EQ(ReadBack("6", {"--from", "1400"}, {"Date/Time"}, &run), "ok 4\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.err,
        "qel-cli: 2 of 6 events lie before 1583 or after 9999, which calendar programs cannot hold in the "
        "Gregorian calendar, and were left out. The calendar file holds the other 4 events.\n");
}

TEST_F(CliCalendar, WhenEveryEventIsLeftOutNoFileIsWrittenAndTheStatusIs1) {
    AddRows("INSERT INTO Table_06 VALUES (2268930.0, 2, 0, 0, 390000, 200.0, NULL, NULL);");
    const fs::path file = dir_ / "old.ics";
    std::ofstream(file) << "old";
    const RunResult r = Run({"export", "--table", "6", "--db", db_.string(), "--from", "1400", "--to", "1600",
                             "--format", "ics", "--out", file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        "qel-cli: The only event lies before 1583 or after 9999, which calendar programs cannot hold in the "
        "Gregorian calendar: no calendar file was written.\n");
    EXPECT_EQ(ReadFile(file), "old");

    const RunResult none = Run({"export", "--table", "2", "--db", db_.string(), "--from", "-3000", "--to",
                                "-2900", "--format", "ics"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "qel-cli: The table holds no events: no calendar file was written.\n");
}

TEST_F(CliCalendar, StandardOutputGetsTheCalendarAndHelpNamesTheFormat) {
    const RunResult r = Run({"export", "--table", "8", "--db", db_.string(), "--format", "ics"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("BEGIN:VCALENDAR\r\nPRODID:-//Corvane//Corvane Astronomical Tables ", 0), 0u)
        << r.out;
    EXPECT_THAT(r.out, HasSubstr("\r\nSUMMARY:Total solar eclipse (Saros 139)\r\n"));
    EXPECT_THAT(r.out, HasSubstr("\r\nDTSTAMP:20231114T221320Z\r\n"));
    const RunResult help = Run({"--help"});
    EXPECT_THAT(help.out, HasSubstr("--format xlsx|html|txt|csv|ics"));
    // Every kind of export is named in the help with what it writes.
    for (const TExportKind& kind : ExportKinds()) {
        const std::string_view summary = kind.Summary.substr(0, kind.Summary.find('\n'));
        EXPECT_THAT(help.out, HasSubstr("  " + std::string(kind.Name) + ": " + std::string(summary) + "\n"));
    }
    const RunResult bad = Run({"export", "--table", "8", "--format", "ical"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "qel-cli: --format: \"ical\" is not one of xlsx, html, txt, csv, ics\n");
}

}  // namespace
}  // namespace corvane
