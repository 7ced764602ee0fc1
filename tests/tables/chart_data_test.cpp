// The numbers behind the charts: quantities, series, values from the stored fields, time in the
// window's time scale, and the reduction to what a plot can show.
#include <cmath>
#include <string>
#include <vector>

#include "table_fixture.hpp"
#include "tables/chart_data.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/calendar.hpp"

namespace corvane::test {
namespace {

using ChartDataTest = TablesTest;

int QuantityNamed(const EventTable& table, std::string_view caption) {
    const auto& all = table.Definition().ChartQuantities;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].Caption == caption) return static_cast<int>(i);
    ADD_FAILURE() << "no quantity " << caption;
    return -1;
}

// The decimal year the grid's date column stands for: UT one hour before TD (the fixture's constant
// Delta T), rounded to the whole hour where the window rounds.
double ShownYear(long double jdTD, bool useET, bool roundsToHour) {
    long double jd = useET ? jdTD : jdTD - 1.0L / 24.0L;
    if (roundsToHour) jd = std::nearbyintl(jd * 24.0L) / 24.0L;
    return static_cast<double>(JDToDecimalYear(jd));
}

TEST_F(ChartDataTest, EveryQuantityOfTheCatalogueReadsAColumnThatHoldsNumbers) {
    for (int n = 0; n < kTableCount; ++n) {
        const TTableSpec& s = TableSpec(n);
        EXPECT_FALSE(s.ChartQuantities.empty()) << s.FormName;
        for (const TChartQuantity& q : s.ChartQuantities) {
            if (q.Value == TChartValue::Seconds) {
                EXPECT_GE(q.At, 0) << s.FormName << " " << q.Caption;
                continue;
            }
            ASSERT_GE(q.Column, 0) << s.FormName << " " << q.Caption;
            ASSERT_LT(q.Column, static_cast<int>(s.Columns.size()));
            const TCellKind kind = s.Columns[static_cast<std::size_t>(q.Column)].Cell.Kind;
            // Instants, names and codes are no quantities (the day of year reads a date column).
            if (q.Value == TChartValue::DayOfYear)
                EXPECT_EQ(kind, TCellKind::Date) << s.FormName << " " << q.Caption;
            else
                EXPECT_TRUE(kind != TCellKind::Date && kind != TCellKind::JulianDay &&
                            kind != TCellKind::Body && kind != TCellKind::Phase &&
                            kind != TCellKind::StationDate)
                    << s.FormName << " " << q.Caption;
        }
    }
}

TEST_F(ChartDataTest, OneSeriesPerBodyWithTheStoredDistancesInTimeOrder) {
    auto t = Open(3, false);
    TTableState s = t->State();
    s.Start = 1800;
    s.Bodies = {3, 5, 6};
    s.Order = "r desc";  // a chart is in time order whatever the table's order
    t->AssignState(s);
    t->Calculate();
    ASSERT_EQ(t->RowCount(), 4);

    const TChartData d = BuildChartData(*t, QuantityNamed(*t, "Distance (opposition)"));
    EXPECT_EQ(d.Unit, "AU");
    EXPECT_EQ(d.PointCount, 4);
    ASSERT_EQ(d.Series.size(), 3u);
    // First occurrence in the result (distance descending): Uranus, Saturn, Mars.
    EXPECT_EQ(d.Series[0].Name, "Uranus");
    EXPECT_EQ(d.Series[1].Name, "Saturn");
    const TChartSeries& mars = d.Series[2];
    EXPECT_EQ(mars.Name, "Mars");
    ASSERT_EQ(mars.Y.size(), 2u);
    EXPECT_DOUBLE_EQ(mars.Y[0], 0.7);  // 1850 before 2000
    EXPECT_DOUBLE_EQ(mars.Y[1], 0.6);
    EXPECT_NEAR(mars.X[0], ShownYear(2396800.0L, false, true), 1e-9);
    EXPECT_NEAR(mars.X[1], ShownYear(2451700.0L, false, true), 1e-9);
    EXPECT_DOUBLE_EQ(d.Series[0].Y[0], 19.0);
    // The point leads back to its row.
    EXPECT_EQ(t->Cell(mars.Rows[1], 0), "Mars");
    EXPECT_EQ(t->Result().Real(StoredFieldIndex(t->Definition(), "JD"), mars.Rows[1]), 2451700.0);
    EXPECT_DOUBLE_EQ(d.YMin, 0.6);
    EXPECT_DOUBLE_EQ(d.YMax, 19.0);

    // In dynamical time the points move with the grid's texts.
    t->SetUseET(true);
    const TChartData td = BuildChartData(*t, QuantityNamed(*t, "Distance (opposition)"));
    EXPECT_NEAR(td.Series[2].X[1], ShownYear(2451700.0L, true, true), 1e-9);
}

TEST_F(ChartDataTest, StationQuantitiesLeaveOutRowsWithoutAStation) {
    auto t = Open(3, false);
    TTableState s = t->State();
    s.Start = 1800;
    s.Bodies = {3, 5, 6};
    t->AssignState(s);
    t->Calculate();
    const TChartData d = BuildChartData(*t, QuantityNamed(*t, "First station: longitude"));
    // Mars in 1850 has no station recorded, Uranus none shown at all; Mars in 2000 and Saturn have.
    EXPECT_EQ(d.PointCount, 2);
    ASSERT_EQ(d.Series.size(), 2u);
    EXPECT_EQ(d.Series[0].Name, "Mars");
    EXPECT_DOUBLE_EQ(d.Series[0].Y[0], 250.0);
    EXPECT_EQ(d.Series[1].Name, "Saturn");
}

TEST_F(ChartDataTest, ValuesOfEachKindOfColumn) {
    struct Case {
        int Table;
        std::string_view Quantity;
        std::vector<double> Values;  // by result row; NAN: no point
    };
    const std::vector<Case> cases{
        {6, "Distance", {385000, 380000, 370000, 400000}},
        {6, "Latitude", {1.0, -2.0, 4.0, -0.5}},
        {6, "Delta T", {63.8, 63.8, 63.8, 63.8}},
        {8, "Gamma", {0.1234, -0.95, 0.99}},
        {8, "Magnitude", {1.05, 0.3, 0.98}},
        {8, "Path width", {250, NAN, 999}},
        {8, "Central duration", {200.0 / 60.0, NAN, 10.0}},
        {8, "Delta T (canon)", {3600, 3540, 3480}},
        {8, "Latitude of greatest eclipse", {-12.3, -12.3, 70.0}},
        // Longitude moved to our Delta T: 60 s less in the canon is 0.25 degree less.
        {8, "Longitude of greatest eclipse (west)", {45.6, 45.6 - 0.25, -45.6 - 0.5}},
        // The initial selection lists the partial and the total eclipse.
        {9, "Duration (total)", {NAN, 100.0}},
        {9, "Duration (penumbral)", {300.0, 330.0}},
        {9, "Magnitude (umbra)", {1.0, 1.5}},
    };
    for (const Case& c : cases) {
        auto t = Open(c.Table);
        const int q = QuantityNamed(*t, c.Quantity);
        ASSERT_EQ(t->RowCount(), static_cast<int>(c.Values.size())) << c.Quantity;
        for (int row = 0; row < t->RowCount(); ++row) {
            double v = -1;
            const bool has = ChartValue(*t, q, row, v);
            const double expected = c.Values[static_cast<std::size_t>(row)];
            EXPECT_EQ(has, !std::isnan(expected)) << c.Quantity << " row " << row;
            if (has && !std::isnan(expected)) {
                EXPECT_NEAR(v, expected, 1e-9) << c.Quantity << " row " << row;
            }
        }
    }
}

TEST_F(ChartDataTest, SeriesPerPhaseAndPerEclipseType) {
    auto phases = Open(6);
    const TChartData p = BuildChartData(*phases, QuantityNamed(*phases, "Distance"));
    ASSERT_EQ(p.Series.size(), 4u);
    EXPECT_EQ(p.Series[0].Name, phases->Cell(0, 0));
    EXPECT_EQ(p.Series[1].Name, phases->Cell(1, 0));
    EXPECT_NE(p.Series[0].Name, p.Series[1].Name);
    EXPECT_EQ(p.PointCount, 4);

    auto eclipses = Open(8);
    const TChartData e = BuildChartData(*eclipses, QuantityNamed(*eclipses, "Gamma"));
    ASSERT_EQ(e.Series.size(), 3u);
    EXPECT_EQ(e.Series[0].Name, "total");
    EXPECT_EQ(e.Series[1].Name, "partial");
    EXPECT_EQ(e.Series[2].Name, "annular");
}

// Aphelia and perihelia of one body are two series: one line joining them would zigzag between the
// two distances (over a long span a solid block).
TEST_F(ChartDataTest, ApsidesOfOneBodyAreOneSeriesPerKind) {
    auto t = Open(4, false);
    TTableState s = t->State();
    s.Bodies = {0, 1, 3, 13};
    s.AP = 3;  // aphelia and perihelia
    t->AssignState(s);
    t->Calculate();
    ASSERT_EQ(t->RowCount(), 6);
    const TChartData d = BuildChartData(*t, QuantityNamed(*t, "Distance"));
    EXPECT_EQ(d.PointCount, 6);
    std::vector<std::string> names;
    for (const TChartSeries& series : d.Series) names.push_back(series.Name);
    // In order of first appearance (JD ascending); Mars passes perihelion, then aphelion.
    EXPECT_EQ(names, (std::vector<std::string>{"Venus (perihelia)", "Earth (perihelia)",
                                               "Mercury (perihelia)", "Mars (perihelia)", "Mars (aphelia)"}));
    ASSERT_EQ(d.Series.size(), 5u);
    EXPECT_EQ(d.Series[0].Y.size(), 2u);  // Venus twice
    const TChartSeries& perihelia = d.Series[3];
    const TChartSeries& aphelia = d.Series[4];
    ASSERT_EQ(perihelia.Y.size(), 1u);
    ASSERT_EQ(aphelia.Y.size(), 1u);
    EXPECT_DOUBLE_EQ(perihelia.Y[0], 1.38);
    EXPECT_DOUBLE_EQ(aphelia.Y[0], 1.67);
    const int type = 9;  // the A/P column
    EXPECT_EQ(t->Cell(perihelia.Rows[0], type), "P");
    EXPECT_EQ(t->Cell(aphelia.Rows[0], type), "A");
    // One kind selected: one series per body, still named by its kind.
    s.AP = 1;
    t->AssignState(s);
    t->Calculate();
    const TChartData a = BuildChartData(*t, QuantityNamed(*t, "Distance"));
    ASSERT_EQ(a.Series.size(), 1u);
    EXPECT_EQ(a.Series[0].Name, "Mars (aphelia)");
}

// The equinox as a day of the year follows the calendar: before the reform the Julian date, after
// it the Gregorian one, so the same event jumps by ten days.
TEST_F(ChartDataTest, EquinoxAsDayOfYearAcrossTheCalendarReform) {
    const long double before = CalDateToJD(TCalDate{10, 3, 1581, 12, 0, 0, 0});
    const long double after = CalDateToJD(TCalDate{20, 3, 1583, 12, 0, 0, 0});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath_.string().c_str(), &db), SQLITE_OK);
    const std::string insert = "INSERT INTO Table_05 VALUES (1581, " +
                               std::to_string(static_cast<double>(before)) +
                               ", 0, 0, 0); INSERT INTO Table_05 VALUES (1583, " +
                               std::to_string(static_cast<double>(after)) + ", 0, 0, 0);";
    ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto t = Open(5, false);
    t->SetStart(1580);  // runs the query
    t->SetStop(1584);
    ASSERT_EQ(t->RowCount(), 2);
    const TChartData d = BuildChartData(*t, QuantityNamed(*t, "Spring equinox (day of year)"));
    ASSERT_EQ(d.Series.size(), 1u);
    ASSERT_EQ(d.PointCount, 2);
    const double hourEarlier = 0.5 - 1.0 / 24.0;  // 12h TD is 11h UT
    EXPECT_NEAR(d.Series[0].Y[0], 31 + 28 + 10 + hourEarlier, 1e-6);
    EXPECT_NEAR(d.Series[0].Y[1], 31 + 28 + 20 + hourEarlier, 1e-6);
    // The time axis is the event's own instant, not the row's year.
    EXPECT_NEAR(d.Series[0].X[1], ShownYear(after, false, false), 1e-9);
}

TEST_F(ChartDataTest, StationQuantitiesAreOfferedOnlyWhileTheQueryHoldsStations) {
    auto t = Open(0);
    const auto withStations = ChartQuantitiesShown(*t);
    TTableState s = t->State();
    s.ConjType = 2;  // superior conjunctions: no stations
    t->AssignState(s);
    t->Calculate();
    const auto without = ChartQuantitiesShown(*t);
    EXPECT_EQ(withStations.size(), t->Definition().ChartQuantities.size());
    EXPECT_EQ(without.size() + 6, withStations.size());
}

TChartSeries Wave(int n) {
    TChartSeries s;
    for (int i = 0; i < n; ++i) {
        s.X.push_back(i / double(n));
        s.Y.push_back(std::sin(i * 0.37) + (i == 4321 ? 5 : 0) - (i == 777 ? 5 : 0));
        s.Rows.push_back(i);
    }
    return s;
}

TEST(ChartReduction, KeepsTheLowestAndHighestPointOfEveryPixelColumn) {
    const TChartSeries s = Wave(100000);
    const int columns = 200;
    const auto shown = ReduceSeries(s, 0.0, 1.0, columns);
    EXPECT_LE(shown.size(), 2u * columns + 2);
    // Brute force: the extremes of each column are among the shown points.
    std::vector<double> low(columns, 1e9), high(columns, -1e9);
    for (std::size_t i = 0; i < s.X.size(); ++i) {
        const int c = std::min(static_cast<int>(s.X[i] * columns), columns - 1);
        low[c] = std::min(low[c], s.Y[i]);
        high[c] = std::max(high[c], s.Y[i]);
    }
    std::vector<double> shownLow(columns, 1e9), shownHigh(columns, -1e9);
    for (const TChartPoint& p : shown) {
        EXPECT_EQ(s.Y[static_cast<std::size_t>(p.Row)], p.Y);  // each point keeps its row
        const int c = std::min(static_cast<int>(p.X * columns), columns - 1);
        shownLow[c] = std::min(shownLow[c], p.Y);
        shownHigh[c] = std::max(shownHigh[c], p.Y);
    }
    EXPECT_EQ(shownLow, low);
    EXPECT_EQ(shownHigh, high);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1].X, shown[i].X);
}

TEST(ChartReduction, AZoomedRangeKeepsItsNeighboursAndFewPointsComeBackWhole) {
    const TChartSeries s = Wave(1000);
    const auto zoomed = ReduceSeries(s, 0.5, 0.6, 400);  // 101 points in range, fewer than columns
    ASSERT_EQ(zoomed.size(), 103u);
    EXPECT_LT(zoomed.front().X, 0.5);
    EXPECT_GT(zoomed.back().X, 0.6);
    EXPECT_EQ(zoomed.front().Row, 499);
    EXPECT_TRUE(ReduceSeries(s, 2.0, 3.0, 100).size() == 1u);  // only the last point, as a neighbour
    EXPECT_TRUE(ReduceSeries(TChartSeries{}, 0, 1, 100).empty());
}

TEST(ChartReduction, NearestPointWithinTheRadiusInPixels) {
    const std::vector<std::vector<TChartPoint>> shown{{{2000.0, 1.0, 7}, {2001.0, 1.0, 8}},
                                                      {{2000.5, 2.0, 9}}};
    // 10 pixels per year, 100 pixels per unit.
    EXPECT_EQ(NearestPoint(shown, 2000.9, 1.02, 10, 100, 6).Row, 8);
    const TChartHit hit = NearestPoint(shown, 2000.5, 1.97, 10, 100, 6);
    EXPECT_EQ(hit.Series, 1);
    EXPECT_EQ(hit.Row, 9);
    EXPECT_EQ(NearestPoint(shown, 2000.5, 1.5, 10, 100, 6).Row, -1);
}

TEST_F(ChartDataTest, RowSummaryHoldsTheVisibleCellsWithTheirHeaders) {
    auto t = Open(8);
    const std::string text = RowSummary(*t, 0);
    EXPECT_NE(text.find("No.: 9500"), std::string::npos) << text;
    EXPECT_NE(text.find("Eclipse type: total"), std::string::npos) << text;
    EXPECT_NE(text.find("Date/Time: " + std::string(TrimControlsAndBlanks(t->Cell(0, 2)))), std::string::npos)
        << text;
}

}  // namespace
}  // namespace corvane::test
