#include <cmath>

#include "table_fixture.hpp"
#include "timecore/number_text.hpp"

namespace corvane::test {
namespace {

using Row = std::vector<std::string>;

Row RowTexts(const EventTable& t, int row) {
    Row r;
    for (int c = 0; c < t.ColumnCount(); ++c) r.push_back(t.Cell(row, c));
    return r;
}

// Fixture rows, in UT with the constant Delta T of one hour (UT = TD - 1 h).

TEST_F(TablesTest, Window00MarksStationsAndHourTexts) {
    auto t = Open(0);
    ASSERT_EQ(t->RowCount(), 5) << t->SQL();
    // Venus in front of the Sun, 10' and 0.289 AU: transit mark, stations shown.
    EXPECT_EQ(RowTexts(*t, 0), (Row{"Venus",
                                    "T",
                                    "2453164.958",
                                    "2004-06-08  11h ",
                                    "64.50",
                                    "77° 48' ",
                                    "0° 10' ",
                                    "0.289000",
                                    "2004-06-07  23h ",
                                    "77° 45' ",
                                    "0° 10' ",
                                    "0.288000",
                                    "2004-05-19  11h ",
                                    "-20.00",
                                    "80° 00' ",
                                    "0° 18' ",
                                    "2004-06-28  11h ",
                                    "20.00",
                                    "76° 00' ",
                                    "-0° 18' "}));
    // Behind the Sun, 1.72 AU: occultation mark; JDS1 of 0 blanks the stations but not dJDS1/dJDS2.
    EXPECT_EQ(RowTexts(*t, 1), (Row{"Venus",
                                    "O",
                                    "2453459.958",
                                    "2005-03-30  11h ",
                                    "64.60",
                                    "120° 00' ",
                                    "0° 10' ",
                                    "1.720000",
                                    "2005-03-31  11h ",
                                    "120° 06' ",
                                    "0° 10' ",
                                    "1.721000",
                                    "",
                                    "12.50",
                                    "",
                                    "",
                                    "",
                                    "-3.25",
                                    "",
                                    ""}));
    // 16-arcminute boundary (stored integers): 15.996' marks, 16.002' does not; exactly 1 AU never marks.
    EXPECT_EQ(t->Cell(2, 1), "T");
    EXPECT_EQ(t->Cell(3, 1), "");
    EXPECT_EQ(t->Cell(4, 1), "");
}

TEST_F(TablesTest, Window00HeadersFollowTheConjunctionKind) {
    auto t = Open(0, false);
    struct Case {
        int kind;
        const char* caption;
        bool stations;
    };
    for (const Case& c : {Case{0, "", true}, Case{1, "Nearest to Earth", true},
                          Case{2, "Furthest to Earth", false}, Case{3, "Nearest/furthest to Earth", true}}) {
        t->SetConjType(c.kind);
        t->Calculate();
        const auto groups = t->HeaderGroups();
        ASSERT_EQ(groups.size(), 6u);
        EXPECT_EQ(groups[3].Caption, c.caption) << "kind " << c.kind;
        EXPECT_EQ(groups[2].Caption, "Conjunction");
        for (int col = 12; col < 20; ++col)
            EXPECT_EQ(t->ColumnVisible(col), c.stations) << "kind " << c.kind << " col " << col;
        EXPECT_TRUE(t->ColumnVisible(11));
    }
    // Superior conjunctions only: the rows beyond 1 AU.
    EXPECT_EQ(t->RowCount(), 5);
    t->SetConjType(2);
    t->Calculate();
    EXPECT_EQ(t->RowCount(), 1);
    EXPECT_EQ(t->Cell(0, 1), "O");
    // Storing a kind alone changes neither the rows nor the headers: the next Calculate applies it.
    t->SetConjType(1);
    EXPECT_EQ(t->HeaderGroups()[3].Caption, "Furthest to Earth");
    EXPECT_FALSE(t->ColumnVisible(12));
    t->Calculate();
    EXPECT_EQ(t->HeaderGroups()[3].Caption, "Nearest to Earth");
    EXPECT_TRUE(t->ColumnVisible(12));
}

TEST_F(TablesTest, Windows01To04Cells) {
    auto w1 = Open(1);
    ASSERT_EQ(w1->RowCount(), 2);
    EXPECT_EQ(RowTexts(*w1, 0), (Row{"Venus", "2451599.958", "2000-02-25  11h ", "63.90", "30° 00' ",
                                     "-1° 12' ", "0.700000", "-4.36", "46° 06' ", "E"}));
    w1->SetElongation(2);
    w1->SetBodies({1});
    ASSERT_EQ(w1->RowCount(), 1);
    EXPECT_EQ(w1->Cell(0, 9), "W");

    auto w2 = Open(2);
    ASSERT_EQ(w2->RowCount(), 1);
    EXPECT_EQ(RowTexts(*w2, 0),
              (Row{"Mars", "2451699.958", "2000-06-04  11h ", "64.00", "80° 00' ", "0° 48' ", "2.400000",
                   "2000-06-09  11h ", "81° 00' ", "0° 49' ", "2.410000"}));

    auto w4 = Open(4);
    ASSERT_EQ(w4->RowCount(), 1);
    EXPECT_EQ(RowTexts(*w4, 0), (Row{"Mars", "2451599.958", "2000-02-25  11h ", "63.90", "336° 00' ",
                                     "-1° 48' ", "1.380000", "335° 54' ", "-1° 48' ", "P"}));
    w4->SetAP(3);
    w4->SetBodies({0, 13});
    ASSERT_EQ(w4->RowCount(), 2);
    EXPECT_EQ(w4->Cell(0, 0), "Earth");
    EXPECT_EQ(w4->Cell(1, 0), "Mercury");
}

TEST_F(TablesTest, HourRoundingSendsHalvesToTheEvenHour) {
    // TD instants 13:30 and 16:30 (odd sixteenths of a day, exact in binary): 13.5 h goes up to 14h,
    // 16.5 h down to 16h; rounding halves away from zero would give 14h and 17h.
    auto t = Open(4);
    t->SetUseET(true);
    t->SetBodies({1});
    ASSERT_EQ(t->RowCount(), 2);
    EXPECT_EQ((Row{t->Cell(0, 1), t->Cell(0, 2), t->Cell(1, 1), t->Cell(1, 2)}),
              (Row{"2451545.083", "2000-01-01  14h ", "2451545.167", "2000-01-01  16h "}));
}

TEST_F(TablesTest, NullStoredValuesShownAsTheyAreGiveEmptyCells) {
    // A stored value that the grid shows directly is empty when the database holds no value.
    auto w7 = Open(7);
    w7->SetStop(2200.5);
    ASSERT_EQ(w7->RowCount(), 4);
    EXPECT_EQ((Row{w7->Cell(3, 3), w7->Cell(3, 0)}), (Row{"", "Jupiter-Saturn"}));
    EXPECT_EQ(w7->Cell(0, 3), "69.40");

    auto w8 = Open(8);
    w8->SetStop(2200.5);
    ASSERT_EQ(w8->RowCount(), 4);
    EXPECT_EQ((Row{w8->Cell(3, 0), w8->Cell(3, 3), w8->Cell(3, 4), w8->Cell(3, 10), w8->Cell(3, 11)}),
              (Row{"9503", "", "", "", ""}));
    EXPECT_EQ((Row{w8->Cell(1, 10), w8->Cell(1, 4)}), (Row{"0", "-13"}));  // a stored 0 stays "0"
}

TEST_F(TablesTest, Window03StationsOnlyForMarsJupiterSaturn) {
    auto t = Open(3);
    t->SetBodies({6});
    ASSERT_EQ(t->RowCount(), 1);
    for (int col = 12; col < 20; ++col) EXPECT_FALSE(t->ColumnVisible(col)) << col;

    // A restored selection shows its station columns with the query it runs, not before.
    TTableState restored = t->State();
    restored.Bodies = {5, 6};
    t->AssignState(restored);
    EXPECT_FALSE(t->ColumnVisible(12));
    t->Calculate();
    ASSERT_EQ(t->RowCount(), 2);
    for (int col = 12; col < 20; ++col) EXPECT_TRUE(t->ColumnVisible(col)) << col;
    EXPECT_EQ(RowTexts(*t, 0), (Row{"Saturn",           "2451849.958", "2000-11-01  11h ", "64.00",
                                    "50° 00' ",         "-2° 30' ",    "8.000000",         "-0.40",
                                    "2000-10-31  11h ", "50° 01' ",    "-2° 30' ",         "7.999000",
                                    "2000-08-23  11h ", "-70.00",      "56° 00' ",         "-2° 24' ",
                                    "2001-01-10  11h ", "70.00",       "44° 00' ",         "-2° 36' "}));
    // Uranus: dates a single blank, angles empty, day counts as stored.
    const Row uranus = RowTexts(*t, 1);
    EXPECT_EQ(uranus[0], "Uranus");
    EXPECT_EQ(
        (Row{uranus[12], uranus[13], uranus[14], uranus[15], uranus[16], uranus[17], uranus[18], uranus[19]}),
        (Row{" ", "-60.00", "", "", " ", "60.00", "", ""}));
    // Mars without recorded stations (JDS1, JDS2 of 0): empty station cells as in window 00, not the
    // date of JD 0.
    t->SetBodies({3});
    t->SetStart(1800);
    t->SetStop(1899);
    ASSERT_EQ(t->RowCount(), 1);
    const Row mars = RowTexts(*t, 0);
    EXPECT_EQ((Row{mars[0], mars[12], mars[13], mars[14], mars[15], mars[16], mars[17], mars[18], mars[19]}),
              (Row{"Mars", "", "0.00", "", "", "", "0.00", "", ""}));
}

TEST_F(TablesTest, Window05AndTimeScale) {
    auto t = Open(5);
    ASSERT_EQ(t->RowCount(), 4);
    const Row ut = RowTexts(*t, 1);
    EXPECT_EQ(ut, (Row{"1950", "2433362.7083", "1950-03-22  05:00 ", "2433455.4583", "1950-06-22  23:00 ",
                       "2433549.2083", "1950-09-24  17:00 ", "2433638.9583", "1950-12-23  11:00 "}));
    t->SetUseET(true);
    const Row td = RowTexts(*t, 1);
    EXPECT_EQ(td, (Row{"1950", "2433362.7500", "1950-03-22  06:00 ", "2433455.5000", "1950-06-23  00:00 ",
                       "2433549.2500", "1950-09-24  18:00 ", "2433639.0000", "1950-12-23  12:00 "}));
    EXPECT_EQ(t->StatusTexts()[3], "TD");
}

TEST_F(TablesTest, Window06PhasesAndUnknownCode) {
    auto t = Open(6);
    ASSERT_EQ(t->RowCount(), 4);  // the phase condition leaves out code 7
    t->SetPhases({});             // no phase condition at all
    ASSERT_EQ(t->RowCount(), 5);
    EXPECT_EQ(RowTexts(*t, 0), (Row{"Last Quarter", "2451543.4583", "1999-12-30  23:00 ", "63.80",
                                    "180° 00' ", "1° 00' ", "385000"}));
    EXPECT_EQ(t->Cell(4, 0), "unknown");
    t->SetPhases({2});
    ASSERT_EQ(t->RowCount(), 1);
    EXPECT_EQ(t->Cell(0, 0), "Full Moon");
}

TEST_F(TablesTest, Window07LongitudeSeparationElongation) {
    auto t = Open(7);
    ASSERT_EQ(t->RowCount(), 3);
    EXPECT_EQ(RowTexts(*t, 0),
              (Row{"Jupiter-Saturn", "2459205.2083", "2020-12-21  17h ", "69.40", "355° 00' ", "0° 12' ",
                   "5.860000", "-1.97", "0° 02' ", "10.050000", "0.63", "", "90", "E"}));
    EXPECT_EQ((Row{t->Cell(1, 11), t->Cell(1, 12), t->Cell(1, 13)}), (Row{"0° 07' ", "180", "W"}));
    EXPECT_EQ((Row{t->Cell(2, 12), t->Cell(2, 13)}), (Row{"112", "W"}));
    t->SetPairs({});
    EXPECT_EQ(t->RowCount(), 0);
    EXPECT_EQ(t->StatusTexts()[0], "no records found");
}

TEST_F(TablesTest, Window08SolarEclipses) {
    auto t = Open(8);
    ASSERT_EQ(t->RowCount(), 3);
    // Equal Delta T values: the stored position unchanged.
    EXPECT_EQ(RowTexts(*t, 0),
              (Row{"9500", "2451799.9583", "2000-09-12  11:00 ", "1000", "120", "total", "1.0500", "0.1234",
                   "12.3S", "45.6W", "60", "180", "250", "03m20s", "middle eclipse of Saros series"}));
    // "P" alone: partial, no remark. Our Delta T 60 s larger than the canon's: 0.25 degrees further east.
    EXPECT_EQ((Row{t->Cell(1, 5), t->Cell(1, 14), t->Cell(1, 7)}), (Row{"partial", "", "-0.9500"}));
    const std::string lon = t->Cell(1, 9);
    ASSERT_EQ(lon.back(), 'W') << lon;
    long double shown = 0;
    ASSERT_TRUE(ParseNumber(lon.substr(0, lon.size() - 1), shown)) << lon;
    EXPECT_NEAR(static_cast<double>(shown), 45.6 - 0.25, 0.0501) << lon;
    // 120 s: half a degree; a negative (east) longitude; a code with a trailing blank.
    EXPECT_EQ((Row{t->Cell(2, 5), t->Cell(2, 14), t->Cell(2, 8), t->Cell(2, 9)}),
              (Row{"annular", "non-central eclipse, no northern limit", "70.0N", "46.1E"}));
    // The date always shows date and time, whatever the date/time format.
    formats_.DateTimeFmt = dtfYear;
    EXPECT_EQ(t->Cell(0, 2), "2000-09-12  11:00 ");
    // TD changes the instant, not the longitude.
    t->SetUseET(true);
    EXPECT_EQ((Row{t->Cell(0, 1), t->Cell(0, 2), t->Cell(0, 9)}),
              (Row{"2451800.0000", "2000-09-12  12:00 ", "45.6W"}));
}

TEST_F(TablesTest, Window08SarosSelection) {
    auto t = Open(8);
    struct Case {
        int saros;
        int rows;
    };
    for (const Case& c : {Case{-13, 1}, Case{-14, 3}, Case{-100, 3}, Case{120, 1}}) {
        t->SetSaros(c.saros);
        EXPECT_EQ(t->RowCount(), c.rows) << "Saros " << c.saros;
    }
    t->SetSaros(-13);
    ASSERT_EQ(t->RowCount(), 1);
    EXPECT_EQ(t->Cell(0, 4), "-13");
}

TEST_F(TablesTest, Window09LunarEclipses) {
    auto t = Open(9);
    ASSERT_EQ(t->RowCount(), 2);  // the initial set lists total and partial eclipses only
    EXPECT_EQ(RowTexts(*t, 0), (Row{"7000", "2451799.9583", "2000-09-12  11:00 ", "1000", "125", "partial",
                                    "2.0000", "1.0000", "0.5000", "300.0", "200.0", "", "a", "123.0S",
                                    "456.0W", "Saros series begins (first penumbral eclipse in series)"}));
    EXPECT_EQ((Row{t->Cell(1, 5), t->Cell(1, 15)}),
              (Row{"total", "central total eclipse, Moon's center passes south of shadow axis"}));
    t->SetEclTypes({etPenumbral});
    ASSERT_EQ(t->RowCount(), 1);
    EXPECT_EQ((Row{t->Cell(0, 5), t->Cell(0, 15), t->Cell(0, 13), t->Cell(0, 14)}),
              (Row{"penumbral", "total penumbral lunar eclipse", "10.0N", "20.0E"}));
}

TEST_F(TablesTest, DecimalAnglesAndOtherDateFormats) {
    auto t = Open(7);
    formats_.AngleFormat = afmDecimal;
    formats_.DateTimeFmt = dtfDate;
    EXPECT_EQ((Row{t->Cell(0, 2), t->Cell(0, 4), t->Cell(0, 5)}), (Row{"2020-12-21 ", "355.00", "0.20"}));
    formats_.DateTimeFmt = dtfTime;
    EXPECT_EQ(t->Cell(0, 2), "17:00 ");
}

TEST_F(TablesTest, CellsOutsideTheResultAreEmpty) {
    auto t = Open(2);
    EXPECT_EQ(t->Cell(-1, 0), "");
    EXPECT_EQ(t->Cell(t->RowCount(), 0), "");
    EXPECT_EQ(t->Cell(0, t->ColumnCount()), "");
}

}  // namespace
}  // namespace corvane::test
