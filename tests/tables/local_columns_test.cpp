// The columns seen from the user's place in the event tables: their cells against the place's own
// computation, the time scale, the filter's rule and what stays as it was without a place.
#include <sqlite3.h>

#include <cmath>
#include <string>

#include "sky/local_circumstances.hpp"
#include "table_fixture.hpp"
#include "tables/local_columns.hpp"
#include "timecore/body_names.hpp"
#include "timecore/calendar.hpp"
#include "timecore/formatting.hpp"
#include "timecore/number_text.hpp"

namespace corvane::test {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Real rows of the canons (the generator's 2017-2024 golden rows) and of the other tables, with a
// Delta T of 69 s as the canons of these years have it.
class LocalColumnsTest : public TablesTest {
  protected:
    void SetUp() override {
        TablesTest::SetUp();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.string().c_str(), &db), SQLITE_OK);
        const char* sql =
            "DELETE FROM Table_08; DELETE FROM Table_09; DELETE FROM Table_06; DELETE FROM Table_04;"
            // 2017 Aug 21 total (America), 2022 Oct 25 partial (Europe), 2024 Apr 8 total (America).
            "INSERT INTO Table_08 VALUES (9548, 2457987.268521, 69, 218, 145, 'T', 4367, 10306, 370, 877, "
            "64, "
            "198, '115', '02m40s');"
            "INSERT INTO Table_08 VALUES (9560, 2459877.959259, 69, 282, 124, 'P', 10701, 8619, 618, -773, "
            "0, "
            "244, NULL, NULL);"
            "INSERT INTO Table_08 VALUES (9563, 2460409.262840, 69, 300, 139, 'T', 3431, 10565, 253, 1041, "
            "70, "
            "149, '197', '04m28s');"
            // 2018 Jul 27 (rises eclipsed in Berlin), 2019 Jan 21 (before dawn), 2022 Nov 8 (daytime).
            "INSERT INTO Table_09 VALUES (9690, 2458327.349239, 69, 229, 129, 'T+', 1168, -19, -56, 'pp', "
            "26791, 16086, '06h13m53s', '03h54m34s', '01h42m57s');"
            "INSERT INTO Table_09 VALUES (9691, 2458504.717674, 69, 235, 134, 'T', 3684, 20, 75, 'p-', "
            "21683, "
            "11952, '05h11m35s', '03h16m46s', '01h01m59s');"
            "INSERT INTO Table_09 VALUES (9700, 2459891.958587, 69, 282, 136, 'T+', 2570, 17, 169, 'p-', "
            "24142, 13588, '05h53m55s', '03h39m52s', '01h24m58s');"
            // Full Moon of 2019 Jan 21 05:16 UT and New Moon of 2019 Jan 6 01:28 UT (TD stored).
            "INSERT INTO Table_06 VALUES (2458504.7203, 2, 0, 0, 357000, 69, NULL, NULL);"
            "INSERT INTO Table_06 VALUES (2458489.5617, 0, 0, 0, 400000, 69, NULL, NULL);"
            // Mars at perihelion and the Earth at perihelion: the Earth has no altitude.
            "INSERT INTO Table_04 VALUES (3, 2458354.0, 0, 0, 0, 0, 0, 69, 'P');"
            "INSERT INTO Table_04 VALUES (13, 2458487.7, 0, 0, 0, 0, 0, 69, 'P');";
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_close(db);
        const auto dtFile = dir_ / "69 s.txt";
        std::ofstream(dtFile) << "-3000 : 69\n3000 : 69\n";
        deltaT_->LoadDeltaTTable(dtFile.string());
    }

    std::unique_ptr<EventTable> OpenSeen(int number, TLocalSky& sky) {
        auto t = Open(number, false);
        TTableState s = t->State();
        s.Start = 2000;
        s.Stop = 2030;
        t->AssignState(s);
        t->Calculate();
        t->SetLocalSky(&sky);
        return t;
    }

    static int ColumnOf(const EventTable& t, std::string_view field) {
        for (int i = 0; i < t.LocalColumnCount(); ++i)
            if (t.LocalColumn(i).Field == field) return i;
        ADD_FAILURE() << "no local column " << field;
        return 0;
    }

    static int RowOf(const EventTable& t, int catNo) {
        for (int r = 0; r < t.RowCount(); ++r)
            if (t.Cell(r, 0) == std::to_string(catNo)) return r;
        ADD_FAILURE() << "no row " << catNo;
        return 0;
    }

    const sky::UserPlace berlin_{"Berlin", {52.52, 13.405, 34}, "Europe/Berlin"};
    const sky::UserPlace dallas_{"Dallas", {32.78, -96.80, 140}, "America/Chicago"};
};

std::string WithSeconds(double jd) {
    return FormatCalDateTime(JDToCalDate(jd, 0), cdpDateTime, true);
}

// Every solar column of each row is the place's own computation at the table's Delta T, in the
// table's time scale; a row not seen shows its type and nothing else.
TEST_F(LocalColumnsTest, SolarColumnsAreThePlacesCircumstancesAtTheTablesDeltaT) {
    const sky::SkyEphemeris eph;
    struct Case {
        const sky::UserPlace* place;
        int catNo;
        const char* type;
        const char* localMaxStart;  // the local time of the maximum, to the ten minutes
    };
    const Case cases[] = {
        {&berlin_, 9548, "not seen", ""}, {&berlin_, 9560, "partial", "2022-10-25  12:1"},
        {&berlin_, 9563, "not seen", ""}, {&dallas_, 9563, "total", "2024-04-08  13:4"},
        {&dallas_, 9560, "not seen", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place->name + " " + std::to_string(c.catNo));
        TLocalSky sky(*c.place);
        auto t = OpenSeen(8, sky);
        const int row = RowOf(*t, c.catNo);
        const double jd = t->Result().Real(1, row);
        const sky::LocalSolar s = sky::ComputeLocalSolar(eph, jd, 69 * kSecond, c.place->where);
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "LocalType")), c.type);
        if (std::string(c.type) == "not seen") {
            for (int i = 1; i < t->LocalColumnCount(); ++i) EXPECT_EQ(t->LocalCell(row, i), "") << i;
            EXPECT_FALSE(t->RowSeen(row));
            continue;
        }
        EXPECT_TRUE(t->RowSeen(row));
        EXPECT_EQ(t->LocalNumber(row, ColumnOf(*t, "LocalMag")), s.magnitude);
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "LocalMag")), FormatFixed(s.magnitude, 3));
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "Obscuration")), FormatFixed(s.obscuration, 3));
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "SunAltMax")), FormatFixed(s.sunAltitude, 1));
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "SunAzMax")), FormatFixed(s.sunAzimuth, 0));
        const std::string local = t->LocalCell(row, ColumnOf(*t, "LocalMax"));
        EXPECT_EQ(local.rfind(c.localMaxStart, 0), 0u) << local;
        EXPECT_EQ(local, sky::FormatLocalTime(*c.place, s.maximumUT));
        EXPECT_EQ(t->LocalHeaderText(ColumnOf(*t, "LocalMaxTime")), "Max. (UT)");
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "LocalMaxTime")), WithSeconds(s.maximumUT));
        t->SetUseET(true);
        EXPECT_EQ(t->LocalHeaderText(ColumnOf(*t, "LocalMaxTime")), "Max. (TD)");
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "LocalMaxTime")), WithSeconds(s.maximumUT + 69 * kSecond));
        const std::string duration = t->LocalCell(row, ColumnOf(*t, "LocalDur"));
        if (s.type == sky::LocalSolarType::Total) {
            // Dallas lies near the centre line: almost four minutes of totality.
            EXPECT_GT(s.centralSeconds, 220);
            EXPECT_EQ(duration.size(), 6u) << duration;
            EXPECT_EQ(duration.substr(0, 3), "03m");
        } else {
            EXPECT_EQ(duration, "");
        }
    }
}

// The lunar columns: the Moon's altitudes and whether it is seen, and the filter's wider rule (the
// Moon up during some of the penumbral phase).
TEST_F(LocalColumnsTest, LunarColumnsFollowTheMoonsAltitudeAtBerlin) {
    TLocalSky sky(berlin_);
    auto t = OpenSeen(9, sky);
    struct Case {
        int catNo;
        const char* seen;
        int signU1, signU4;  // of the Moon's altitude at the umbral phase's begin and end
    };
    const Case cases[] = {{9690, "in part", -1, 1}, {9691, "whole", 1, 1}, {9700, "not seen", -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catNo);
        const int row = RowOf(*t, c.catNo);
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "LocalSeen")), c.seen);
        EXPECT_EQ(t->LocalNumber(row, ColumnOf(*t, "MoonAltU1")) > 0 ? 1 : -1, c.signU1);
        EXPECT_EQ(t->LocalNumber(row, ColumnOf(*t, "MoonAltU4")) > 0 ? 1 : -1, c.signU4);
        EXPECT_EQ(t->RowSeen(row), std::string(c.seen) != "not seen");
        EXPECT_EQ(t->LocalCell(row, ColumnOf(*t, "LocalGreatest")).substr(0, 10),
                  t->Cell(row, 2).substr(0, 10));  // the same day in Berlin as in UT
    }
}

// The other tables: altitudes of the body and of the Sun at the event's instant, and the filter's
// rule (body up, Sun more than 6 degrees down). The full Moon of 2019 Jan 21 stands low in the
// west before dawn in Berlin; the new Moon is never seen; the Earth has no altitude.
TEST_F(LocalColumnsTest, AltitudesAtTheEventsInstant) {
    TLocalSky sky(berlin_);
    auto moon = OpenSeen(6, sky);
    ASSERT_EQ(moon->RowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const double ut = moon->Result().Real(0, row) - 69 * kSecond;
        const double moonAlt = sky::ApparentAltitude(bcMoon, ut, berlin_.where);
        const double sunAlt = sky::ApparentAltitude(bcSun, ut, berlin_.where);
        EXPECT_EQ(moon->LocalNumber(row, ColumnOf(*moon, "MoonAlt")), moonAlt);
        EXPECT_EQ(moon->LocalCell(row, ColumnOf(*moon, "SunAltLocal")), FormatFixed(sunAlt, 1));
        EXPECT_EQ(moon->LocalCell(row, ColumnOf(*moon, "LocalTime")), sky::FormatLocalTime(berlin_, ut));
        const bool full = moon->Cell(row, 0) == "Full Moon";
        EXPECT_EQ(moon->RowSeen(row), full) << moon->Cell(row, 0);
        if (full) {
            EXPECT_GT(moonAlt, 5);
            EXPECT_LT(sunAlt, -6);
        }
    }
    auto planets = OpenSeen(4, sky);
    TTableState s = planets->State();
    s.Bodies = {3, 13};
    planets->ApplyDataSelection(s);
    ASSERT_EQ(planets->RowCount(), 2);
    const int earth = planets->Cell(0, 0) == "Earth" ? 0 : 1;
    EXPECT_EQ(planets->LocalCell(earth, ColumnOf(*planets, "BodyAlt")), "");
    EXPECT_NE(planets->LocalCell(earth, ColumnOf(*planets, "SunAltLocal")), "");
    EXPECT_NE(planets->LocalCell(1 - earth, ColumnOf(*planets, "BodyAlt")), "");
    EXPECT_FALSE(planets->RowSeen(earth));
}

// Cells are computed for the rows asked for only, once.
TEST_F(LocalColumnsTest, ComputesOnlyTheRowsAskedFor) {
    TLocalSky sky(berlin_);
    auto t = OpenSeen(8, sky);
    ASSERT_EQ(t->RowCount(), 3);
    EXPECT_EQ(sky.ComputedCount(), 0u);
    for (int i = 0; i < t->LocalColumnCount(); ++i) (void)t->LocalCell(1, i);
    EXPECT_EQ(sky.ComputedCount(), 1u);
    (void)t->LocalCell(2, 0);
    EXPECT_EQ(sky.ComputedCount(), 2u);
}

// Without a place the grid is the table's own; with one the local columns follow, under the
// place's caption; taking the place away leaves every cell as before.
TEST_F(LocalColumnsTest, WithoutAPlaceTheGridIsTheTablesOwn) {
    for (int n = 0; n < kTableCount; ++n) {
        SCOPED_TRACE(n);
        auto t = Open(n);
        std::vector<std::string> before;
        for (int r = 0; r < t->RowCount(); ++r)
            for (int c = 0; c < t->GridColumnCount(); ++c) before.push_back(t->GridCell(r, c));
        EXPECT_EQ(t->GridColumnCount(), t->ColumnCount());
        EXPECT_EQ(t->LocalGroupCaption(), "");
        TLocalSky sky(berlin_);
        t->SetLocalSky(&sky);
        EXPECT_EQ(t->GridColumnCount(), t->ColumnCount() + static_cast<int>(LocalColumns(n).size()));
        EXPECT_EQ(t->LocalGroupCaption(), "Seen from Berlin");
        t->SetLocalSky(nullptr);
        std::vector<std::string> after;
        for (int r = 0; r < t->RowCount(); ++r)
            for (int c = 0; c < t->GridColumnCount(); ++c) after.push_back(t->GridCell(r, c));
        EXPECT_EQ(after, before);
        EXPECT_FALSE(t->RowCount() > 0 && t->RowSeen(0));
    }
}

// Ephemeris files that are not there leave the cells empty and say why; nothing throws.
TEST_F(LocalColumnsTest, MissingEphemerisFilesLeaveEmptyCellsAndAMessage) {
    TLocalSky sky(berlin_, (dir_ / "no-ephemeris").string());
    auto t = OpenSeen(8, sky);
    EXPECT_EQ(t->LocalCell(0, ColumnOf(*t, "LocalMag")), "");
    EXPECT_NE(t->LocalError().find("Swiss Ephemeris"), std::string::npos) << t->LocalError();
    TLocalSky fine(berlin_);  // the library's folder back for the tests that follow
}

// The filter keeps exactly the rows whose events the place's own computation says are seen.
TEST_F(LocalColumnsTest, OnlyEventsSeenKeepsTheRowsSeenByADirectComputation) {
    const sky::SkyEphemeris eph;
    const auto seenDirectly = [&](int table, double jd) {
        const double ut = jd - 69 * kSecond;
        switch (table) {
            case 8:
                return sky::ComputeLocalSolar(eph, jd, 69 * kSecond, berlin_.where, false).type !=
                       sky::LocalSolarType::NotSeen;
            case 9:
                return sky::ComputeLocalLunar(eph, jd, 69 * kSecond, berlin_.where).penumbralSeen;
            default:
                return sky::ApparentAltitude(bcSun, ut, berlin_.where) < -6 &&
                       sky::ApparentAltitude(bcMoon, ut, berlin_.where) > 0;
        }
    };
    const struct {
        int table;
        int jdField;
        std::size_t expectedSeen;
    } cases[] = {{6, 0, 1}, {8, 1, 1}, {9, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        TLocalSky sky(berlin_);
        auto t = OpenSeen(c.table, sky);
        std::vector<double> expected;
        for (int r = 0; r < t->RowCount(); ++r)
            if (seenDirectly(c.table, t->Result().Real(c.jdField, r)))
                expected.push_back(t->Result().Real(c.jdField, r));
        EXPECT_EQ(expected.size(), c.expectedSeen);
        TTableState s = t->State();
        s.SeenOnly = true;
        t->ApplyDataSelection(s);
        std::vector<double> kept;
        for (int r = 0; r < t->RowCount(); ++r) kept.push_back(t->Result().Real(c.jdField, r));
        EXPECT_EQ(kept, expected);
        EXPECT_TRUE(t->State().SeenOnly);
        // Rows read in batches, as an export reads them, are filtered the same way.
        t->CalculateWithoutRows();
        std::vector<double> streamed;
        t->ForEachRowBatch([&] {
            for (int r = 0; r < t->RowCount(); ++r) streamed.push_back(t->Result().Real(c.jdField, r));
        });
        EXPECT_EQ(streamed, expected);
    }
}

// A header click on a local column sorts by it (a second click reverses), empty cells last either
// way and equal values in the statement's order; the status bar names the column; a click on an
// own column returns to the statement's order.
TEST_F(LocalColumnsTest, HeaderClickSortsByALocalColumn) {
    TLocalSky sky(berlin_);
    auto t = OpenSeen(8, sky);
    const auto catNos = [&] {
        std::vector<std::string> v;
        for (int r = 0; r < t->RowCount(); ++r) v.push_back(t->Cell(r, 0));
        return v;
    };
    const int mag = t->ColumnCount() + ColumnOf(*t, "LocalMag");
    const int type = t->ColumnCount() + ColumnOf(*t, "LocalType");
    ASSERT_TRUE(t->HeaderClick(mag));
    EXPECT_EQ(catNos(), (std::vector<std::string>{"9560", "9548", "9563"}));
    EXPECT_EQ(t->StatusTexts()[2], "Local mag. (asc)");
    ASSERT_TRUE(t->HeaderClick(mag));
    EXPECT_EQ(catNos(), (std::vector<std::string>{"9560", "9548", "9563"}));
    EXPECT_EQ(t->StatusTexts()[2], "Local mag. (desc)");
    ASSERT_TRUE(t->HeaderClick(type));
    EXPECT_EQ(catNos(), (std::vector<std::string>{"9548", "9563", "9560"}));
    ASSERT_TRUE(t->HeaderClick(type));
    EXPECT_EQ(catNos(), (std::vector<std::string>{"9560", "9548", "9563"}));
    // A new time scale keeps the local order.
    t->SetUseET(true);
    EXPECT_EQ(catNos(), (std::vector<std::string>{"9560", "9548", "9563"}));
    // The statement's order was JD ascending: a click on JD now reverses it.
    ASSERT_TRUE(t->HeaderClick(1));
    EXPECT_EQ(t->LocalOrderColumn(), -1);
    EXPECT_EQ(catNos(), (std::vector<std::string>{"9563", "9560", "9548"}));
}

// Cancelling leaves nothing half done: the filter off with every row listed, or the statement's
// order, and a notice that says so.
TEST_F(LocalColumnsTest, CancelLeavesTheFilterOffOrTheStatementsOrder) {
    TLocalSky sky(berlin_);
    auto t = OpenSeen(9, sky);
    std::vector<std::pair<int, int>> told;
    t->SetLocalProgress([&](int done, int total) {
        told.emplace_back(done, total);
        return done < 2;
    });
    TTableState s = t->State();
    s.SeenOnly = true;
    t->ApplyDataSelection(s);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    EXPECT_EQ(t->RowCount(), 3);
    EXPECT_FALSE(t->State().SeenOnly);
    const std::string notice = t->TakeLocalNotice();
    EXPECT_NE(notice.find("seen from Berlin was cancelled"), std::string::npos) << notice;
    EXPECT_EQ(t->TakeLocalNotice(), "");

    const int alt = t->ColumnCount() + ColumnOf(*t, "MoonAltGreatest");
    t->HeaderClick(alt);
    EXPECT_EQ(t->LocalOrderColumn(), -1);
    EXPECT_EQ(t->StatusTexts()[2], "Date/time (asc)");
    EXPECT_NE(t->TakeLocalNotice().find("ordered by Date/time"), std::string::npos);
}

}  // namespace
}  // namespace corvane::test
