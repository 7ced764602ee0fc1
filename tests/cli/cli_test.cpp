#include <gtest/gtest.h>

#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../timecore/file_limits.hpp"
#include "cli/cli_options.hpp"
#include "cli/cli_run.hpp"
#include "cli_program.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::CliProgram;
using test::ReadFile;
using test::RunResult;

// ---- option parsing, in process ----

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, IsRefusedWithAMessage) {
    const UsageCase& c = GetParam();
    EXPECT_THROW(ParseCliArguments(c.args), CliUsageError) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliUsage,
    ::testing::Values(UsageCase{"no_command", {}}, UsageCase{"unknown_command", {"print", "--table", "0"}},
                      UsageCase{"unknown_option", {"sql", "--table", "0", "--colour", "red"}},
                      UsageCase{"missing_value", {"sql", "--table"}},
                      UsageCase{"missing_table", {"sql", "--from", "1900"}},
                      UsageCase{"table_out_of_range", {"sql", "--table", "10"}},
                      UsageCase{"table_not_a_number", {"sql", "--table", "x"}},
                      UsageCase{"year_not_a_number", {"sql", "--table", "0", "--from", "19OO"}},
                      UsageCase{"year_with_comma", {"sql", "--table", "0", "--from", "1900,5"}},
                      UsageCase{"year_beyond_3000", {"sql", "--table", "0", "--to", "3500"}},
                      UsageCase{"to_beyond_3001", {"sql", "--table", "0", "--to", "3001.5"}},
                      UsageCase{"from_beyond_3000", {"sql", "--table", "0", "--from", "3000.5"}},
                      UsageCase{"from_later_than_to",
                                {"sql", "--table", "0", "--from", "2000", "--to", "1900"}},
                      UsageCase{"value_on_a_switch", {"sql", "--table", "0", "--td=yes"}},
                      UsageCase{"empty_option_name", {"sql", "--table", "0", "--=5"}},
                      UsageCase{"bodies_on_equinox_table", {"sql", "--table", "5", "--bodies", "Mars"}},
                      UsageCase{"body_not_offered", {"sql", "--table", "0", "--bodies", "Mars"}},
                      UsageCase{"body_code_not_offered", {"sql", "--table", "2", "--bodies", "9"}},
                      UsageCase{"empty_body_item", {"sql", "--table", "0", "--bodies", "Venus,"}},
                      UsageCase{"kind_on_table_without_kind", {"sql", "--table", "2", "--kind", "both"}},
                      UsageCase{"kind_word_of_another_table", {"sql", "--table", "0", "--kind", "eastern"}},
                      UsageCase{"phase_unknown", {"sql", "--table", "6", "--phases", "half"}},
                      UsageCase{"phase_code_4", {"sql", "--table", "6", "--phases", "4"}},
                      UsageCase{"pair_not_listed", {"sql", "--table", "7", "--pairs", "Mars-Uranus"}},
                      UsageCase{"pairs_on_table_0", {"sql", "--table", "0", "--pairs", "45"}},
                      UsageCase{"lunar_type_on_solar_table", {"sql", "--table", "8", "--types", "N"}},
                      UsageCase{"solar_type_on_lunar_table", {"sql", "--table", "9", "--types", "A"}},
                      UsageCase{"empty_types", {"sql", "--table", "9", "--types", ","}},
                      UsageCase{"saros_not_whole", {"sql", "--table", "8", "--saros", "1.5"}},
                      UsageCase{"order_of_another_table", {"sql", "--table", "0", "--order", "Type asc"}},
                      UsageCase{"order_with_statement_text",
                                {"sql", "--table", "0", "--order", "JD asc; DROP TABLE Table_00"}},
                      UsageCase{"order_without_direction", {"sql", "--table", "0", "--order", "JD"}},
                      UsageCase{"angles_unknown", {"sql", "--table", "0", "--angles", "radians"}},
                      UsageCase{"dates_unknown", {"sql", "--table", "0", "--dates", "julian"}},
                      UsageCase{"both_time_scales", {"sql", "--table", "0", "--td", "--ut"}},
                      UsageCase{"export_without_format", {"export", "--table", "0"}},
                      UsageCase{"export_format_xls", {"export", "--table", "0", "--format", "xls"}},
                      UsageCase{"sql_with_format", {"sql", "--table", "0", "--format", "csv"}},
                      UsageCase{"sql_with_out", {"sql", "--table", "0", "--out", "x.sql"}},
                      UsageCase{"path_without_number", {"path", "--table", "8", "--format", "kml"}},
                      UsageCase{"path_without_format", {"path", "--table", "8", "--number", "9560"}},
                      UsageCase{"path_on_table_7", {"path", "--table", "7", "--number", "1", "--format", "kml"}},
                      UsageCase{"path_format_csv", {"path", "--table", "8", "--number", "1", "--format", "csv"}},
                      UsageCase{"path_number_not_whole", {"path", "--table", "9", "--number", "1.5", "--format", "kml"}},
                      UsageCase{"number_on_export",
                                {"export", "--table", "8", "--number", "1", "--format", "csv"}},
                      UsageCase{"place_latitude_only", {"sql", "--table", "8", "--place", "52.5"}},
                      UsageCase{"place_latitude_beyond_90", {"sql", "--table", "8", "--place", "95,13"}},
                      UsageCase{"place_letter_and_sign", {"sql", "--table", "8", "--place", "-52N,13E"}},
                      UsageCase{"place_elevation_not_a_number", {"sql", "--table", "8", "--place", "52,13,high"}},
                      UsageCase{"place_unknown_zone", {"sql", "--table", "8", "--place", "52,13,35,Mars/Olympus"}},
                      UsageCase{"place_on_path",
                                {"path", "--table", "8", "--number", "1", "--format", "kml", "--place", "52,13"}},
                      UsageCase{"seen_without_place", {"export", "--table", "8", "--format", "csv", "--seen"}},
                      UsageCase{"seen_on_sql", {"sql", "--table", "8", "--place", "52,13", "--seen"}},
                      UsageCase{"seen_with_value",
                                {"export", "--table", "8", "--format", "csv", "--place", "52,13", "--seen=yes"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CliOptions, DefaultsAreTheWindowsInitialState) {
    const TCliOptions o = ParseCliArguments({"export", "--table", "3", "--format", "csv"});
    EXPECT_EQ(o.Command, TCliCommand::ccExport);
    EXPECT_EQ(o.Table, 3);
    EXPECT_EQ(o.Formats.AngleFormat, afmSexagesimal);
    EXPECT_EQ(o.Formats.DateTimeFmt, dtfDateTime);
    EXPECT_EQ(o.Out, "-");
    EXPECT_FALSE(o.Database.has_value());
    EXPECT_FALSE(o.NoInternalDeltaT);

    TTableState state;  // as a fresh window of table 3 holds it
    state.Bodies = {3};
    state.Order = "JD asc";
    const TTableState before = state;
    ApplySelection(o.Selection, TableSpec(3), state);
    EXPECT_EQ(state.Start, 1900.0L);
    EXPECT_EQ(state.Stop, 2100.0L);
    EXPECT_EQ(state.Bodies, before.Bodies);
    EXPECT_EQ(state.Order, "JD asc");
    EXPECT_FALSE(state.UseET);
}

TEST(CliOptions, SelectionValuesReachTheTableState) {
    const TCliOptions o = ParseCliArguments({"sql", "--table", "4", "--bodies", "mercury, 13,Mars", "--kind",
                                             "aphelia", "--to=2000.5", "--from", "1500", "--td", "--order",
                                             "l_J2000 desc", "--angles", "decimal", "--dates", "year"});
    TTableState state;
    ApplySelection(o.Selection, TableSpec(4), state);
    EXPECT_EQ(state.Bodies, (TBodies{0, 3, 13}));
    EXPECT_EQ(state.AP, 1);
    EXPECT_EQ(state.Start, 1500.0L);
    EXPECT_EQ(state.Stop, 2000.5L);
    EXPECT_TRUE(state.UseET);
    EXPECT_EQ(state.Order, "l_J2000 desc");
    EXPECT_EQ(o.Formats.AngleFormat, afmDecimal);
    EXPECT_EQ(o.Formats.DateTimeFmt, dtfYear);
}

// One meaning for ranges and options: --to reaches 3001 (the events of the year 3000), a number
// too large says so, and the refusal of an order lists the table's orders.
TEST(CliOptions, RangesNumbersAndOrdersSayWhatIsWrong) {
    const TCliOptions o = ParseCliArguments({"sql", "--table=5", "--from", "2999", "--to", "3001"});
    EXPECT_EQ(o.Table, 5);
    EXPECT_EQ(o.Selection.To, 3001.0L);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"sql", "--table", "99999999999"}, "--table: \"99999999999\" is too large"},
        {{"sql", "--table", "8", "--saros", "-99999999999"}, "--saros: \"-99999999999\" is too large"},
        {{"sql", "--table", "8", "--to", "1e5000"}, "--to: \"1e5000\" is too large"},
        {{"sql", "--table", "0", "--from", "2000", "--to", "1900"}, "--from 2000 is later than --to 1900"},
        {{"sql", "--table", "5", "--order", "JD asc"},
         "--order: \"JD asc\" is not a sort order of table 5 (Year asc, Year desc)"},
    };
    for (const Case& c : cases) {
        try {
            ParseCliArguments(c.args);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const CliUsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// --place takes the command line's place form; the values are those the settings dialog would keep.
TEST(CliOptions, PlaceInDegreesOrWithLetters) {
    struct Case {
        const char* text;
        double lat, lon, elevation;
        const char* zone;
    };
    const Case cases[] = {
        {"52.52,13.40", 52.52, 13.40, 0, ""},
        {"52.52N,13.40E,35,Europe/Berlin", 52.52, 13.40, 35, "Europe/Berlin"},
        {"33.87S, 151.21E, 20", -33.87, 151.21, 20, ""},
        {"40.71,-74.01,Europe/London", 40.71, -74.01, 0, "Europe/London"},
        {"W 74.01", 0, 0, 0, nullptr},  // a longitude where the latitude belongs: refused below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> args{"sql", "--table", "8", "--place", c.text};
        if (c.zone == nullptr) {
            EXPECT_THROW(ParseCliArguments(args), CliUsageError);
            continue;
        }
        const TCliOptions o = ParseCliArguments(args);
        ASSERT_TRUE(o.Place.has_value());
        EXPECT_DOUBLE_EQ(o.Place->where.lat, c.lat);
        EXPECT_DOUBLE_EQ(o.Place->where.lon, c.lon);
        EXPECT_DOUBLE_EQ(o.Place->where.elevation, c.elevation);
        EXPECT_EQ(o.Place->zone, c.zone);
        EXPECT_FALSE(o.Seen);
    }
    EXPECT_FALSE(ParseCliArguments({"sql", "--table", "9"}).Place.has_value());
}

TEST(CliOptions, ListsOfPhasesPairsTypesAndSaros) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const TTableState&)> check;
    };
    const std::vector<Case> cases{
        {{"sql", "--table", "6", "--phases", "full,New Moon,3"},
         [](const TTableState& s) {
             EXPECT_EQ(s.Phases, (TPhases{0, 2, 3}));
         }},
        {{"sql", "--table", "7", "--pairs", "Mercury - Venus,35,jupiter-saturn"},
         [](const TTableState& s) {
             EXPECT_EQ(s.Pairs, (TBodyCombinations{1, 35, 45}));
         }},
        {{"sql", "--table", "9", "--types", "tn", "--saros", "-13"},
         [](const TTableState& s) {
             EXPECT_EQ(s.EclTypes, (TEclTypes{etTotal, etPenumbral}));
             EXPECT_EQ(s.Saros, -13);
         }},
        {{"sql", "--table", "8", "--types", "T,A,H,P", "--saros", "all"},
         [](const TTableState& s) {
             EXPECT_EQ(s.EclTypes.Value(), 15u);
             EXPECT_EQ(s.Saros, -100);
         }},
        {{"sql", "--table", "1", "--kind", "W"}, [](const TTableState& s) { EXPECT_EQ(s.Elongation, 2); }},
        {{"sql", "--table", "0", "--kind", "both"}, [](const TTableState& s) { EXPECT_EQ(s.ConjType, 3); }},
    };
    for (const Case& c : cases) {
        const TCliOptions o = ParseCliArguments(c.args);
        TTableState state;
        ApplySelection(o.Selection, TableSpec(o.Table), state);
        c.check(state);
    }
}

// ---- the built program on a fixture database ----


TEST_F(CliProgram, SqlPrintsTheWindowsStatementsForTheInitialSelections) {
    struct Case {
        const char* table;
        const char* statement;
    };
    // The statements of the windows' initial selections (string literals in single quotes).
    const Case cases[] = {
        {"0",
         "SELECT * FROM Table_00 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND (Body IN (1))  ORDER BY JD "
         "asc"},
        {"5", "SELECT * FROM Table_05 WHERE ((YEAR>=1900) AND  (YEAR<=2100))  ORDER BY Year asc"},
        {"6",
         "SELECT * FROM Table_06 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5))  AND (TYPE IN (0,1,2,3)) ORDER "
         "BY JD asc"},
        {"7",
         "SELECT * FROM Table_07 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND (((BODY1=4) AND (BODY2=5)) "
         "OR "
         "(BODY1=-1)) ORDER BY JD asc"},
        {"8",
         "SELECT * FROM Table_08 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND ((ECLTYPE LIKE 'T%') OR "
         "(ECLTYPE LIKE 'A%') OR (ECLTYPE LIKE 'H%') OR (ECLTYPE LIKE 'P%'))  ORDER BY JD asc"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run({"sql", "--table", c.table});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.statement) + "\n") << "table " << c.table;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliProgram, SqlFollowsTheSelectionOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* statement;
    };
    const Case cases[] = {
        {{"--table", "1", "--bodies", "Venus,Mercury", "--kind", "western", "--order", "mag desc"},
         "SELECT * FROM Table_01 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND (Body IN (0,1)) AND "
         "(Dir='W')  "
         "ORDER BY mag desc"},
        {{"--table=9", "--types=T,N", "--saros", "-13", "--from", "1900", "--to=2000"},
         "SELECT * FROM Table_09 WHERE ((JD>=2415020.5) AND  (JD<=2451544.5)) AND ((ECLTYPE LIKE 'T%') OR "
         "(ECLTYPE LIKE 'N%')) AND ( SAROSNUM = -13)  ORDER BY JD asc"},
        {{"--table", "8", "--saros", "-14", "--order", "SarosNum,JD desc"},
         "SELECT * FROM Table_08 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND ((ECLTYPE LIKE 'T%') OR "
         "(ECLTYPE LIKE 'A%') OR (ECLTYPE LIKE 'H%') OR (ECLTYPE LIKE 'P%'))  ORDER BY SarosNum,JD desc"},
        {{"--table", "6", "--phases", "full"},
         "SELECT * FROM Table_06 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5))  AND (TYPE IN (2)) ORDER BY JD "
         "asc"},
        {{"--table", "5", "--from", "-3000", "--to", "3000", "--order", "Year desc"},
         "SELECT * FROM Table_05 WHERE ((YEAR>=-3000) AND  (YEAR<=3000))  ORDER BY Year desc"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"sql"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.statement) + "\n");
    }
}

TEST_F(CliProgram, BadArgumentsGiveOneLineAndStatus2) {
    const std::vector<std::vector<std::string>> cases{
        {"export", "--table", "3", "--format", "csv", "--bodies", "Mercury"},
        {"sql", "--table", "0", "--order", "JD asc; DROP TABLE Table_00"},
        {"frobnicate"},
        {},
    };
    for (const auto& args : cases) {
        const RunResult r = Run(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
        EXPECT_EQ(r.err.rfind("qel-cli: ", 0), 0u) << r.err;
    }
}

TEST_F(CliProgram, HelpPrintsTheUsageAndSucceeds) {
    const RunResult r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: qel-cli export [--table N]", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
    // Every option of the table appears in the usage text, with the Delta T source and the orders.
    for (const char* text : {"--from YEAR", "--to YEAR", "--config FILE.qlx", "--no-internal-deltat",
                             "--version", "\"JPL HORIZONS\" of DeltaT/", "table 5: Year asc, Year desc"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    const RunResult one = Run({"sql", "--table", "5", "--help"});
    EXPECT_NE(one.out.find("table 5: Year asc, Year desc"), std::string::npos);
    EXPECT_EQ(one.out.find("table 6: Type asc"), std::string::npos) << "only the chosen table's orders";
    const RunResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("qel-cli ", 0), 0u) << version.out;
}

TEST_F(CliProgram, TheDatabaseDefaultsToQelMdbBesideTheProgram) {
    // A copy of the program in a folder of its own, with the fixture database beside it as qel.mdb.
    const fs::path install = dir_ / "install";
    fs::create_directories(install);
    fs::copy_file(Program(), install / "qel-cli");
    const std::string command = Quote((install / "qel-cli").string()) +
                                " export --table 6 --td --format csv >" + Quote((dir_ / "out").string()) +
                                " 2>" + Quote((dir_ / "err").string());
    ASSERT_NE(std::system(command.c_str()), 0);  // no database there yet
    EXPECT_NE(ReadFile(dir_ / "err").find((install / "qel.mdb").string()), std::string::npos)
        << ReadFile(dir_ / "err");
    fs::copy_file(db_, install / "qel.mdb");
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir_ / "err");
    EXPECT_EQ(ReadFile(dir_ / "out")
                  .rfind("Phase,JD,Date/Time,dT,Longitude,Latitude,Distance\r\nNew Moon,2451550.5000,", 0),
              0u)
        << ReadFile(dir_ / "out");
}

// The map of the fixture's eclipse of 2024 April 8 (its row's instant lies within the hour of greatest
// eclipse, which the path search refines).
TEST_F(CliProgram, PathWritesTheMapOfAnEclipseAsGeoJsonOrKml) {
    const RunResult json = Run({"path", "--table", "8", "--number", "9560", "--db", db_.string(), "--format", "geojson"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"type\":\"FeatureCollection\",\"features\":[", 0), 0u);
    for (const char* text : {"\"feature\":\"central line\"", "\"feature\":\"umbral path\"",
                             "\"feature\":\"penumbral region\"", "\"feature\":\"greatest eclipse\"",
                             "\"catalogueNumber\":9560", "\"type\":\"total\""}) {
        EXPECT_NE(json.out.find(text), std::string::npos) << text;
    }
    const fs::path kml = dir_ / "path.kml";
    const RunResult r = Run({"path", "--table=8", "--number=9560", "--db", db_.string(), "--format=KML", "--out",
                             kml.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::system(("xmllint --noout " + Quote(kml.string())).c_str()), 0);
    EXPECT_NE(ReadFile(kml).find("<name>Solar eclipse 9560, 2024-04-08  "), std::string::npos);
    EXPECT_EQ(test::TemporaryFilesIn(dir_), std::vector<std::string>{});
}

TEST_F(CliProgram, PathOfAMissingOrImpossibleEclipseGivesStatus1) {
    const RunResult missing = Run({"path", "--table", "8", "--number", "1", "--db", db_.string(), "--format", "kml"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "qel-cli: Table 8 holds no eclipse number 1.\n");
    // The fixture's lunar row lies days away from any eclipse of the Moon.
    const RunResult none = Run({"path", "--table", "9", "--number", "10001", "--db", db_.string(), "--format", "kml"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no lunar eclipse near"), std::string::npos) << none.err;
}

TEST_F(CliProgram, AnUnwritableOutputGivesStatus1AndNamesTheFile) {
    const fs::path out = dir_ / "no-such-folder" / "t.csv";
    const RunResult r =
        Run({"export", "--table", "6", "--db", db_.string(), "--format", "csv", "--out", out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(out.string()), std::string::npos) << r.err;
}

// Beyond the file size limit qel-cli says so instead of dying silently, keeps the old file and
// leaves no temporary file; the workbook library's own lines do not reach the terminal.
TEST_F(CliProgram, TheFileSizeLimitIsReportedAndLeavesNothing) {
    for (const char* format : {"csv", "xlsx"}) {
        const fs::path out = dir_ / (std::string("t.") + format);
        { std::ofstream(out) << "precious"; }
        const test::TShellResult r =
            test::RunShell("ulimit -f 0; exec " + Quote(Program().string()) + " export --table 6 --db " +
                           Quote(db_.string()) + " --format " + format + " --out " + Quote(out.string()));
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_EQ(r.output, "qel-cli: Cannot write the file \"" + out.string() + "\": File too large\n");
        EXPECT_EQ(ReadFile(out), "precious");
    }
    EXPECT_EQ(test::TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// SIGTERM during an export removes the temporary file; SIGKILL cannot, but the next successful
// export of the same target removes what it left. A database large enough to be caught at work.
TEST_F(CliProgram, SignalsLeaveNoTemporaryFileForLong) {
    const fs::path big = dir_ / "big.mdb";
    fs::copy_file(db_, big);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(big.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299999) "
                           "INSERT INTO Table_06 (JD, Type, l, b, r, dJD) "
                           "SELECT 2415021 + i * 0.24, i % 4, i, 0, 380000, 60 FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const fs::path out = dir_ / "t.csv";
    const std::string prefix = ".t.csv~";
    auto ours = [&] {
        std::vector<std::string> found;
        for (const std::string& name : test::TemporaryFilesIn(dir_))
            if (name.starts_with(prefix)) found.push_back(name);
        return found;
    };
    for (int sig : {SIGTERM, SIGKILL}) {
        const std::string program = Program().string();
        const std::vector<std::string> args{program,      "export",   "--table", "6",     "--db",
                                            big.string(), "--format", "csv",     "--out", out.string()};
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // The temporary file is made before any work; the export of 300000 rows takes far longer.
        for (int waited = 0; waited < 10000 && ours().empty(); ++waited) ::usleep(1000);
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "qel-cli was not caught at work";
        EXPECT_EQ(ours().size(), sig == SIGKILL ? 1u : 0u) << "signal " << sig;
    }
    EXPECT_FALSE(fs::exists(out));
    const RunResult r =
        Run({"export", "--table", "6", "--db", db_.string(), "--format", "csv", "--out", out.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ours(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(CliProgram, DatabaseErrorsGiveStatus1AndNameTheFile) {
    const fs::path missing = dir_ / "missing.mdb";
    const fs::path notADatabase = dir_ / "text.mdb";
    { std::ofstream(notADatabase) << "this is not an SQLite file, just some text that is long enough\n"; }
    for (const fs::path& p : {missing, notADatabase}) {
        const RunResult r = Run({"export", "--table", "0", "--db", p.string(), "--format", "csv"});
        EXPECT_EQ(r.status, 1) << p;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(p.string()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // A database without the table's fields is a database error too.
    const fs::path empty = dir_ / "empty.mdb";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(empty.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE Table_06 (JD REAL);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const RunResult r = Run({"export", "--table", "6", "--db", empty.string(), "--format", "csv"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(CliProgram, CsvExportShowsWhatTheWindowShows) {
    const RunResult r =
        Run({"export", "--table", "7", "--db", db_.string(), "--pairs", "1,45", "--td", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "Bodies (1-2),JD,Date/Time,dT,Longitude,Lat (1),Dist (1),Mag (1),Lat (2),Dist (2),Mag (2),Separat.,"
        "Elong.,\r\n"
        "Mercury-Venus,2459000.5000,2020-05-31  00h ,69.00,70° 00' ,1° 00' ,1.000000,0.10,2° 00' ,0.500000,"
        "-4.20,1° 30' ,20,W\r\n"
        "Jupiter-Saturn,2459205.2500,2020-12-21  18h ,69.40,355° 00' ,0° 12' ,5.860000,-1.97,0° 02' ,"
        "10.050000,0.63,,90,E\r\n");
}

TEST_F(CliProgram, CsvExportHonoursFormatsAndOrder) {
    const RunResult r = Run({"export", "--table", "6", "--db", db_.string(), "--td", "--angles", "decimal",
                             "--dates", "date", "--order", "r desc", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Phase,JD,Date/Time,dT,Longitude,Latitude,Distance\r\n"
              "First Quarter,2451558.0000,2000-01-14 ,63.80,5.00,5.00,400000\r\n"
              "New Moon,2451550.5000,2000-01-07 ,63.80,280.00,1.00,370000\r\n"
              "Full Moon,2451565.2500,2000-01-21 ,63.80,120.00,-0.20,360000\r\n");
}

TEST_F(CliProgram, TwoRowHeadersAndHiddenStationColumns) {
    // Superior conjunctions only: the station columns are hidden and the second group is captioned.
    const RunResult r = Run(
        {"export", "--table", "0", "--db", db_.string(), "--kind", "superior", "--td", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string upper, lower;
    std::getline(lines, upper);
    std::getline(lines, lower);
    EXPECT_EQ(upper, "Body,T/O,Conjunction,,,,,,Furthest to Earth,,,\r");
    EXPECT_EQ(lower, ",,JD,Date/Time,dT,Longitude,Latitude,Distance,Date/Time,Longitude,Latitude,Distance\r");
}

TEST_F(CliProgram, EveryTableExportsEveryFormat) {
    struct Case {
        const char* table;
        int rows;  // fixture rows of the initial selection
    };
    const Case cases[] = {{"0", 2}, {"1", 2}, {"2", 1}, {"3", 1}, {"4", 1},
                          {"5", 2}, {"6", 3}, {"7", 1}, {"8", 2}, {"9", 1}};
    for (const Case& c : cases) {
        const RunResult csv = Run({"export", "--table", c.table, "--db", db_.string(), "--format", "csv"});
        EXPECT_EQ(csv.status, 0) << "table " << c.table << ": " << csv.err;
        const int headerRows =
            (std::string(c.table) == "0" || std::string(c.table) == "2" || std::string(c.table) == "3") ? 2
                                                                                                        : 1;
        EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), headerRows + c.rows)
            << "table " << c.table << "\n"
            << csv.out;
        for (const char* format : {"txt", "html", "xlsx"}) {
            const fs::path file = dir_ / (std::string("t") + c.table + "." + format);
            const RunResult r = Run({"export", "--table", c.table, "--db", db_.string(), "--format", format,
                                     "--out", file.string()});
            EXPECT_EQ(r.status, 0) << "table " << c.table << " " << format << ": " << r.err;
            EXPECT_EQ(r.out, "");
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_GT(fs::file_size(file), 0u) << file;
        }
        EXPECT_EQ(ReadFile(dir_ / (std::string("t") + c.table + ".xlsx")).substr(0, 2), "PK");
    }
}

// A python3 that can read workbooks, or empty.
std::string PythonWithOpenpyxl() {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        const std::string probe = std::string(candidate) + " -c 'import openpyxl' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return candidate;
    }
    return {};
}

// Reads back a table's CSV, workbook and HTML page and prints the first difference from the CSV
// (merged and spanned cells count as empty after their first cell), or "same".
constexpr const char* kCompareScript = R"PY(
import csv, sys, openpyxl
from html.parser import HTMLParser

class Table(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell, self.open, self.spans = [], None, [], {}
    def handle_starttag(self, tag, attrs):
        if tag == 'meta':
            return
        self.open.append(tag)
        if tag == 'tr':
            self.rows.append([])
        elif tag in ('td', 'th'):
            a = dict(attrs)
            self.cell = ['', int(a.get('colspan', 1)), int(a.get('rowspan', 1))]
    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            raise SystemExit('html: </%s> does not close <%s>' % (tag, self.open[-1] if self.open else ''))
        self.open.pop()
        if tag in ('td', 'th'):
            text, colspan, rowspan = self.cell
            row, r = self.rows[-1], len(self.rows) - 1
            while (r, len(row)) in self.spans:
                row.append('')
            for c in range(len(row), len(row) + colspan):
                for k in range(r + 1, r + rowspan):
                    self.spans[(k, c)] = True
            row.extend([text.replace('\xa0', '')] + [''] * (colspan - 1))
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += data

base = sys.argv[1]
expected = list(csv.reader(open(base + '.csv', encoding='utf-8', newline='')))
width = max(len(r) for r in expected)
def shown(c):
    # A number as the sheet shows it with its format's decimals; a text as it is.
    if c.value is None:
        return ''
    if c.data_type != 'n':
        return c.value
    f = c.number_format
    return '%.*f' % (len(f.split('.')[1]) if '.' in f else 0, c.value)
book = [[shown(c) for c in r] + [''] * width
        for r in openpyxl.load_workbook(base + '.xlsx').active.iter_rows()]
book = [r[:width] for r in book]
page = Table()
page.feed(open(base + '.html', encoding='utf-8').read())
page.close()
if page.open:
    raise SystemExit('html: unclosed ' + ' '.join(page.open))
for name, rows in (('xlsx', book), ('html', page.rows)):
    if len(rows) != len(expected):
        raise SystemExit('%s: %d rows, csv %d' % (name, len(rows), len(expected)))
    for i, (got, want) in enumerate(zip(rows, expected)):
        if got != want:
            raise SystemExit('%s row %d: %r, csv %r' % (name, i, got, want))
print('same')
)PY";

TEST_F(CliProgram, WorkbookAndHtmlReadBackWithTheTextsOfTheCsv) {
    const std::string python = PythonWithOpenpyxl();
    if (python.empty()) GTEST_SKIP() << "python3 with openpyxl is not available";
    const fs::path script = dir_ / "compare.py";
    { std::ofstream(script) << kCompareScript; }
    struct Case {
        const char* table;
        std::vector<std::string> selection;
    };
    // Two-row headers with merged groups and cells over both rows (0, 2, 3), merged one-row headers
    // (1, 7), empty cells (0, 7, 9).
    const Case cases[] = {{"0", {"--kind", "both"}},
                          {"1", {}},
                          {"2", {"--bodies", "3,4"}},
                          {"3", {"--bodies", "3,6"}},
                          {"4", {}},
                          {"5", {}},
                          {"6", {}},
                          {"7", {"--pairs", "1,45"}},
                          {"8", {}},
                          {"9", {}}};
    for (const Case& c : cases) {
        const fs::path base = dir_ / (std::string("t") + c.table);
        for (const char* format : {"csv", "xlsx", "html"}) {
            std::vector<std::string> args{"export", "--table",    c.table,
                                          "--db",   db_.string(), "--format",
                                          format,   "--out",      base.string() + "." + format};
            args.insert(args.end(), c.selection.begin(), c.selection.end());
            const RunResult r = Run(args);
            ASSERT_EQ(r.status, 0) << "table " << c.table << " " << format << ": " << r.err;
        }
        const std::string command = python + " " + Quote(script.string()) + " " + Quote(base.string()) +
                                    " >" + Quote((dir_ / "compare.txt").string()) + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(ReadFile(dir_ / "compare.txt"), "same\n") << "table " << c.table << " status " << status;
    }
}

TEST_F(CliProgram, NoRowsStillWritesTheHeader) {
    const RunResult r = Run({"export", "--table", "2", "--db", db_.string(), "--from", "-3000", "--to",
                             "-2900", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
}

TEST_F(CliProgram, AFaultyDeltaTFileGivesStatus1) {
    const fs::path file = dir_ / "broken.txt";
    { std::ofstream(file) << "1900 : 1.0\nno colon here\n"; }
    const RunResult r =
        Run({"export", "--table", "6", "--db", db_.string(), "--deltat", file.string(), "--format", "csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Error reading delta-T table:"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// Only regular files are read: a FIFO would block forever and /dev/zero never ends. Each is refused
// at once, naming the file.
TEST_F(CliProgram, InputsThatAreNoRegularFilesAreRefused) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir_ / "zero";
    fs::create_symlink("/dev/zero", zero);
    for (const fs::path& file : {fifo, zero}) {
        const std::vector<std::string> base{"export", "--table", "6", "--format", "csv"};
        const std::vector<std::vector<std::string>> uses{{"--db", file.string()},
                                                         {"--db", db_.string(), "--deltat", file.string()},
                                                         {"--db", db_.string(), "--config", file.string()}};
        for (const auto& use : uses) {
            std::vector<std::string> args = base;
            args.insert(args.end(), use.begin(), use.end());
            const RunResult r = Run(args);
            EXPECT_EQ(r.status, 1) << use[use.size() - 2] << " " << file;
            EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
        }
    }
}

TEST_F(CliProgram, AUserDeltaTFileChangesUniversalTime) {
    // A constant Delta T of one hour for every instant (the internal table switched off).
    const fs::path file = dir_ / "one-hour.txt";
    { std::ofstream(file) << "1000 : 3600\n3000 : 3600\n"; }
    const RunResult r = Run({"export", "--table", "6", "--db", db_.string(), "--deltat", file.string(),
                             "--no-internal-deltat", "--phases", "new", "--format", "csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("New Moon,2451550.4583,2000-01-06  23:00 ,63.80,"), std::string::npos) << r.out;
}

// Counts the rows a statement selects, straight from SQLite.
int CountRows(const fs::path& file, const std::string& statement) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt* st = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, statement.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The generator's default ephemeris folder (qel-gen --help); without its files no database can be
// computed here, and only then do the tests on a generated database skip.
constexpr const char* kEphemerisFile = "/usr/share/libswe/ephe/sepl_18.se1";

TEST_F(CliProgram, ExportsAGeneratedDatabaseRowForRowAsItsStatementSelects) {
    const fs::path generator = fs::path(QEL_INSTALL_DIR) / "qel-gen";
    if (!fs::exists(generator)) GTEST_SKIP() << "qel-gen is not built";
    if (!fs::exists(kEphemerisFile)) GTEST_SKIP() << "no Swiss Ephemeris files: " << kEphemerisFile;
    const fs::path generated = dir_ / "short.mdb";
    const std::string command = Quote(generator.string()) + " --out " + Quote(generated.string()) +
                                " --from 2000 --to 2001 --jobs 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(fs::exists(generated));
    for (int table = 0; table < 10; ++table) {
        const std::vector<std::string> selection{"--table", std::to_string(table), "--from", "2000", "--to",
                                                 "2002"};
        std::vector<std::string> sql{"sql"};
        sql.insert(sql.end(), selection.begin(), selection.end());
        const RunResult statement = Run(sql);
        ASSERT_EQ(statement.status, 0) << statement.err;
        const int rows = CountRows(generated, statement.out.substr(0, statement.out.size() - 1));
        // Every table has events in 2000-2002, the eclipse canons included.
        ASSERT_GT(rows, 0) << statement.out;

        std::vector<std::string> exportArgs{"export", "--db", generated.string(), "--format", "csv"};
        exportArgs.insert(exportArgs.end(), selection.begin(), selection.end());
        const RunResult csv = Run(exportArgs);
        EXPECT_EQ(csv.status, 0) << "table " << table << ": " << csv.err;
        const int headerRows = (table == 0 || table == 2 || table == 3) ? 2 : 1;
        EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), headerRows + rows) << "table " << table;
    }
}

// With the installed deltaT.dat the default UT agrees with the almanacs to the minute: the Full
// Moon of 2024-01-25 is at 17:54 UT (Espenak, Six Millennium Catalog of Phases of the Moon,
// astropixels.com, times to the minute). The table extrapolated from 2020 showed 17:53.
TEST_F(CliProgram, TheInstalledDeltaTGivesTheAlmanacsMinute) {
    const fs::path generator = fs::path(QEL_INSTALL_DIR) / "qel-gen";
    if (!fs::exists(generator)) GTEST_SKIP() << "qel-gen is not built";
    if (!fs::exists(kEphemerisFile)) GTEST_SKIP() << "no Swiss Ephemeris files: " << kEphemerisFile;
    ASSERT_TRUE(fs::exists(fs::path(QEL_INSTALL_DIR) / "deltaT.dat"));
    const fs::path generated = dir_ / "phases.mdb";
    const std::string command = Quote(generator.string()) + " --out " + Quote(generated.string()) +
                                " --from 2024 --to 2024 --tables 6 --jobs 1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const RunResult r = Run({"export", "--table", "6", "--db", generated.string(), "--phases", "full",
                             "--from", "2024", "--to", "2024.1", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(",2024-01-25  17:54 ,"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace corvane
