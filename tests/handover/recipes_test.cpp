#include "handover/recipes.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "handover_fixture.hpp"
#include "timecore/error.hpp"

namespace corvane::test {
namespace {

// The fixture database shows UT one hour before the stored TD instants; the planetary windows
// round to the hour and write "12h" texts.
class RecipeTest : public HandoverTest {
  protected:
    // Runs the hand-over of a table as the window does; the dialog answers `choice` and records
    // the set-up it was shown.
    bool Run(const EventTable& table, int column, std::optional<TSendChoice> choice) {
        dialogShown_ = false;
        return RunInZR(table, column, Environment(), [&](const TSendDialogSetup& setup) {
            dialogShown_ = true;
            shownSetup_ = setup;
            return choice;
        });
    }

    static std::set<int> TrueIndices(const xmlio::XmlDocument& doc, const char* group) {
        std::set<int> out;
        for (pugi::xml_node n : doc.Root().first_element_by_path(group).children())
            if (std::string(n.text().get()) == "True") out.insert(n.attribute("idx").as_int());
        return out;
    }

    bool dialogShown_ = false;
    TSendDialogSetup shownSetup_;
};

struct SelectedCase {
    int Window;
    std::function<void(EventTable&)> Select;  // selection before the query; may be empty
    int Record;                               // 1-based row to hand over
    int Column;                               // the grid's current column
    TSendChoice Choice;
    // Expected elements.
    std::string Description;
    std::string JD01;
    std::string StepSize;
    std::string Steps;
    std::string Epoch;
    std::string FieldHeight;
    std::string PlotID;
    std::string PlotQuantity;
    std::string PlotUnit;
    std::string Frame;
    std::string Center;
    std::string ReferenceBody;
    std::string Nutation;
    std::string ChartCentre;
    std::set<int> Bodies;
    std::set<int> Quantities;
};

const std::string kCredit(EclipseCreditLine);

// clang-format off
std::vector<SelectedCase> SelectedCases() {
    const TSendChoice ecliptical{etSelected, 1, 0};
    return {
        {0, {}, 1, 3, ecliptical, "Venus at inferior conjunction with the Sun (2004-06-08  11h)", "2004-06-08  11:00 ",
         "2:00", "150", "2453165", "5", "1015", "15", "2", "1", "2", "10", "False", "1", {1}, {8, 9, 14, 15, 44}},
        {0, {}, 1, 8, {etSelected, 0, 1}, "Venus nearest to Earth (2004-06-07  23h)", "2004-06-07  23:00 ", "2:00",
         "150", "2453164.5", "5", "1014", "14", "6", "0", "2", "10", "False", "1", {1}, {10, 11, 14, 15, 44}},
        {0, {}, 1, 13, {etSelected, 1, 2}, "Venus first station (direct -> retrograde) (2004-05-19  11h)",
         "2004-05-19  11:00 ", "12:00", "150", "2453145", "20", "1015", "15", "2", "1", "2", "10", "False", "1", {1},
         {8, 9, 14, 15, 44}},
        {0, {}, 1, 17, {etSelected, 1, 3}, "Venus second station (retrograde ->direct) (2004-06-28  11h)",
         "2004-06-28  11:00 ", "12:00", "150", "2453185", "20", "1015", "15", "2", "1", "2", "10", "False", "1", {1},
         {8, 9, 14, 15, 44}},
        {0, {}, 2, 3, ecliptical, "Venus at superior conjunction with the Sun (2005-03-30  11h)", "2005-03-30  11:00 ",
         "2:00", "150", "2453460", "5", "1015", "15", "2", "1", "2", "10", "False", "1", {1}, {8, 9, 14, 15, 44}},
        {1, {}, 1, 0, ecliptical, "Greatest eastern elongation of Venus (2000-02-25  11h)", "2000-02-25  11:00 ",
         "12:00", "150", "2451599.95833333", "97", "1015", "15", "2", "1", "2", "10", "True", "1", {1},
         {8, 9, 14, 15, 19, 44}},
        {1, {}, 2, 0, {etSelected, 0, 0}, "Greatest western elongation of Venus (2000-09-12  11h)",
         "2000-09-12  11:00 ", "12:00", "150", "2451799.95833333", "96", "1015", "15", "2", "0", "2", "10", "True", "1",
         {1}, {10, 11, 14, 15, 19, 44}},
        {2, {}, 1, 0, ecliptical, "Mars at conjunction with the Sun (2000-06-04  11h)", "2000-06-04  11:00 ", "2:00",
         "150", "2451699.95833333", "5", "3015", "15", "2", "1", "2", "10", "True", "3", {3}, {8, 9, 14, 15, 44}},
        {2, {}, 1, 7, {etSelected, 1, 1}, "Mars furthest to Earth (2000-06-09  11h)", "2000-06-09  11:00 ", "2:00",
         "150", "2451704.95833333", "15", "3014", "14", "6", "1", "2", "10", "True", "3", {3}, {8, 9, 14, 15, 44}},
        {2, [](EventTable& t) { t.SetBodies({7}); }, 1, 0, ecliptical,
         "Neptune at conjunction with the Sun (2000-07-14  11h)", "2000-07-14  11:00 ", "", "150", "2451739.95833333",
         "5", "7015", "15", "2", "1", "2", "10", "True", "7", {7}, {8, 9, 14, 15, 44}},
        {3, {}, 1, 2, ecliptical, "Mars at opposition (2000-06-04  11h)", "2000-06-04  11:00 ", "12:00", "250",
         "2451700", "20", "3008", "8", "2", "1", "2", "10", "False", "3", {3}, {8, 9, 14, 16, 44}},
        {3, {}, 1, 2, {etSelected, 0, 0}, "Mars at opposition (2000-06-04  11h)", "2000-06-04  11:00 ", "12:00", "250",
         "2451700", "20", "3010", "10", "2", "0", "2", "10", "False", "3", {3}, {10, 11, 14, 16, 44}},
        {3, {}, 1, 9, {etSelected, 1, 1}, "Mars nearest to Earth (2000-06-06  11h)", "2000-06-06  11:00 ", "12:00",
         "250", "2451702", "20", "3014", "14", "6", "1", "2", "10", "False", "3", {3}, {8, 9, 14, 16, 44}},
        {3, {}, 1, 16, {etSelected, 1, 3}, "Mars second station (retrograde -> direct) (2000-07-04  11h)",
         "2000-07-04  11:00 ", "12:00", "250", "2451730", "20", "3008", "8", "2", "1", "2", "10", "False", "3", {3},
         {8, 9, 14, 16, 44}},
        {3, [](EventTable& t) { t.SetBodies({6}); }, 1, 2, ecliptical, "Uranus at opposition (2000-11-11  11h)",
         "2000-11-11  11:00 ", "1d", "250", "2451860", "10", "6008", "8", "2", "1", "2", "10", "False", "6", {6},
         {8, 9, 14, 16, 44}},
        {4, {}, 1, 0, ecliptical, "Mars in perihelion (2000-02-25  11h )", "2000-02-25  11:00 ", "4:00", "100",
         "2451600", "5", "3014", "14", "6", "1", "0", "0", "False", "3", {3}, {8, 9, 14, 44}},
        {5, {}, 1, 0, ecliptical, "Spring equinox in 1949", "1949-03-21  23:00:00", "1:00", "120", "2432917.5", "5",
         "-1", "0", "0", "1", "2", "10", "True", "10", {10}, {8, 9, 14, 44}},
        {5, {}, 2, 6, {etSelected, 0, 2}, "Autumn equinox in 1950", "1950-09-24  17:00:00", "1:00", "120", "2433282.5",
         "5", "-1", "0", "0", "0", "2", "10", "True", "10", {10}, {10, 11, 14, 44}},
        {6, {}, 1, 0, ecliptical, "Moon at last quarter (1999-12-30  23:00)", "1999-12-30  23:00 ", "0:10", "200",
         "2451543.5", "30", "9017", "17", "1", "1", "2", "10", "True", "9", {9}, {8, 9, 14, 17, 18, 35, 44}},
        {7, {}, 1, 0, ecliptical, "Jupiter-Saturn geocentric conjunction (2020-12-21  17h)", "2020-12-21  17:00 ",
         "12:00", "300", "2459205.25", "20", "4015", "15", "2", "1", "2", "5", "False", "4", {4, 5},
         {8, 9, 14, 15, 16, 44}},
        {7, [](EventTable& t) { t.SetPairs({1}); }, 1, 0, ecliptical, "Mercury-Venus geocentric conjunction (2020-05-30  11h)",
         "2020-05-30  11:00 ", "4:00", "300", "2459000", "20", "15", "15", "2", "1", "2", "1", "False", "0", {0, 1},
         {8, 9, 14, 15, 16, 44}},
        {8, {}, 1, 0, ecliptical,
         "total solar eclipse (2000-09-12  11:00) (middle eclipse of Saros series)\r\nGamma     = 0.1234\r\n"
         "Magnitude = 1.0500\r\nData from Five Millennium Canon of Solar Eclipses -1999 to +3000\r\n" +
             kCredit,
         "2000-09-12  11:00 ", "0:00:30", "300", "2451800", "8", "9015", "15", "2", "2", "3", "10", "True", "10",
         {9, 10}, {12, 13, 14, 15, 44, 45}},
        {9, {}, 1, 0, ecliptical,
         "partial lunar eclipse (2000-09-12  11:00) (Saros series begins (first penumbral eclipse in series))\r\n"
         "Gamma     = 0.5000\r\nMag (pen) = 2.0000\r\nMag (umb) = 1.0000\r\n"
         "Data from Five Millennium Canon of Lunar Eclipses -1999 to +3000\r\n" +
             kCredit,
         "2000-09-12  11:00 ", "0:00:30", "300", "2451800", "8", "9015", "15", "2", "2", "3", "10", "True", "9",
         {9, 10}, {12, 13, 14, 15, 44, 45}},
    };
}

// clang-format on

TEST_F(RecipeTest, SelectedEventDocumentsOfTheTenWindows) {
    Execute(
        "INSERT INTO Table_02 VALUES (7, 2451740.0, 1000000, 500, 300000000, 2451741.0, 1000100, 510, "
        "300100000, 64.0);");
    for (const SelectedCase& c : SelectedCases()) {
        SCOPED_TRACE("window " + std::to_string(c.Window) + " record " + std::to_string(c.Record) +
                     " column " + std::to_string(c.Column));
        auto table = Open(c.Window, !c.Select);
        if (c.Select) c.Select(*table);
        ASSERT_TRUE(table->MoveToRecord(c.Record));
        ASSERT_TRUE(Run(*table, c.Column, c.Choice));
        EXPECT_EQ(dialogShown_, c.Window < 8);
        EXPECT_EQ(table->RecNo(), c.Record);
        const auto doc = Written();
        EXPECT_EQ(At(doc, "Memo/Text"), Lf("Generated by Corvane Astronomical Tables\r\n" + c.Description));
        EXPECT_EQ(At(doc, "TimeDlg/Definition"), "0");
        EXPECT_EQ(At(doc, "TimeDlg/JD01"), c.JD01);
        EXPECT_EQ(At(doc, "TimeDlg/StepSize1"), c.StepSize);
        EXPECT_EQ(At(doc, "TimeDlg/StepsA"), c.Steps);
        EXPECT_EQ(At(doc, "TimeDlg/StepsB"), c.Steps);
        EXPECT_EQ(At(doc, "StarChart/Epoch"), c.Epoch);
        EXPECT_EQ(At(doc, "StarChart/ViewPort/dLat"), c.FieldHeight);
        EXPECT_EQ(At(doc, "StarChart/CentralBody"), c.ChartCentre);
        EXPECT_EQ(At(doc, "StarChart/GridMode"), c.Window >= 8 ? "2" : "1");
        EXPECT_EQ(At(doc, "StarChart/HoldCentered"), "False");
        EXPECT_EQ(At(doc, "XYDiagram/PlotInfo/Series/ID"), c.PlotID);
        EXPECT_EQ(At(doc, "XYDiagram/PlotInfo/Series/HasData"), c.PlotID == "-1" ? "False" : "True");
        EXPECT_EQ(At(doc, "XYDiagram/YAxes/YAxis/Quantity"), c.PlotQuantity);
        EXPECT_EQ(At(doc, "XYDiagram/YAxes/YAxis/UnitOfMeasurement"), c.PlotUnit);
        EXPECT_EQ(At(doc, "Ephemeris/ReferenceFrame"), c.Frame);
        EXPECT_EQ(At(doc, "Ephemeris/CoordinateCenter"), c.Center);
        EXPECT_EQ(At(doc, "Ephemeris/ReferenceBody"), c.ReferenceBody);
        EXPECT_EQ(At(doc, "Ephemeris/Nutation"), c.Nutation);
        EXPECT_EQ(TrueIndices(doc, "Ephemeris/Bodies"), c.Bodies);
        EXPECT_EQ(TrueIndices(doc, "Ephemeris/Quantities"), c.Quantities);
        EXPECT_EQ(doc.Root().child("Ephemeris").child("Observer").empty(), c.Window < 8);
    }
    ASSERT_EQ(port_.Messages.size(), SelectedCases().size());
}

TEST_F(RecipeTest, EclipseObserverIsThePointOfGreatestEclipse) {
    const double kDeg = 3.14159265358979323846 / 180;
    struct Case {
        int Window;
        const char* Place;
        double Latitude, Longitude;  // degrees, longitude positive west
    } cases[] = {
        {8, "12.3S / 45.6W (Point of greatest solar eclipse)", -12.3, 45.6},
        {9, "123.0S / 456.0W (Point of greatest lunar eclipse in zenith)", -123, 456},
    };
    for (const Case& c : cases) {
        auto table = Open(c.Window, false);
        table->SetEclTypes(TEclTypes::FromValue(31));
        ASSERT_TRUE(table->MoveToRecord(c.Window == 8 ? 3 : 2));
        ASSERT_TRUE(Run(*table, 0, std::nullopt));
        EXPECT_FALSE(dialogShown_);
        auto doc = Written();
        // The third row lies east of Greenwich.
        EXPECT_NE(At(doc, "Ephemeris/Observer/Place").find("E (Point"), std::string::npos);
        EXPECT_LT(std::stod(At(doc, "Ephemeris/Observer/GeoLongitude")), 0);
        ASSERT_TRUE(table->MoveToRecord(1));
        ASSERT_TRUE(Run(*table, 0, std::nullopt));
        doc = Written();
        EXPECT_EQ(At(doc, "Ephemeris/Observer/Place"), c.Place);
        EXPECT_NEAR(std::stod(At(doc, "Ephemeris/Observer/GeoLatitude")), c.Latitude * kDeg, 1e-12);
        EXPECT_NEAR(std::stod(At(doc, "Ephemeris/Observer/GeoLongitude")), c.Longitude * kDeg, 1e-12);
        EXPECT_EQ(At(doc, "Ephemeris/Observer/GeoElevation"), "0");
        EXPECT_EQ(At(doc, "Ephemeris/Observer/Temperature"), "20");
        EXPECT_EQ(At(doc, "Ephemeris/Observer/Pressure"), "1010");
        EXPECT_EQ(At(doc, "Ephemeris/Observer/StdTimeZone"), "0");
        EXPECT_EQ(At(doc, "Ephemeris/Observer/DSTs"), "");
    }
}

struct AllCase {
    int Window;
    std::function<void(EventTable&)> Select;
    TSendChoice Choice;
    std::string Discrete;
    std::string Epoch;
    std::string FieldHeight;
    std::string PlotID;
    std::string PlotUnit;
    std::string ChartCentre;
};

TEST_F(RecipeTest, AllEventsDocuments) {
    // clang-format off
    const std::vector<AllCase> cases = {
        {0,
         [](EventTable& t) {
             t.SetConjType(1);
             t.SetBodies({1});
         },
         {etAll, 1, 0},
         "// Venus at inferior conjunction with the Sun (list of 3 events)\r\n2004-06-08  11:00\r\n"
         "2006-09-21  11:00\r\n2007-07-18  11:00\r\n",
         "0", "25", "1015", "2", "1"},
        {0,
         [](EventTable& t) {
             t.SetConjType(1);
             t.SetBodies({1});
         },
         {etAll, 0, 2},
         "// Venus first station (direct -> retrograde) (list of 3 events)\r\n2004-05-19  11:00\r\n"
         "2006-09-01  11:00\r\n2007-06-28  11:00\r\n",
         "0", "25", "1015", "2", "1"},
        {3, [](EventTable& t) { t.SetBodies({5}); }, {etAll, 0, 0},
         "// Saturn at opposition (list of 1 events)\r\n2000-11-01  11:00\r\n", "0", "18", "5008", "2", "5"},
        {3, [](EventTable& t) { t.SetBodies({5}); }, {etAll, 1, 1},
         "// Saturn nearest to Earth (list of 1 events)\r\n2000-10-31  11:00\r\n", "0", "18", "5014", "2", "5"},
        {4, {}, {etAll, 1, 0},
         "// Mars in perihelion (2000-02-25  11h ) (list of 1 events)\r\n2000-02-25  11:00\r\n", "0", "5", "3014", "6",
         "3"},
        {5, {}, {etAll, 1, 1},
         "// Summer solstices 1900 to 2100\r\n1949-06-22  17:00:00\r\n1950-06-22  23:00:00\r\n"
         "1951-06-23  05:00:00\r\n1952-06-22  11:00:00\r\n",
         "2451544.5", "45", "-1", "0", "10"},
        {6, [](EventTable& t) { t.SetPhases({2}); }, {etAll, 0, 0},
         "// Full moon (list of 1 events)\r\n2000-01-16  17:00:00\r\n", "2451544.5", "30", "9010", "2", "9"},
        {7, {}, {etAll, 1, 0},
         "// Jupiter-Saturn geocentric conjunction (list of 3 events)\r\n2020-12-21  17:00\r\n2021-03-26  11:00\r\n"
         "2021-07-04  11:00\r\n",
         "0", "20", "4015", "2", "4"},
    };
    // clang-format on
    for (const AllCase& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.Window));
        auto table = Open(c.Window, !c.Select);
        if (c.Select) c.Select(*table);
        if (c.Window == 0) table->Calculate();
        ASSERT_TRUE(table->MoveToRecord(table->RowCount()));
        const int remembered = table->RecNo();
        ASSERT_TRUE(Run(*table, 0, c.Choice));
        EXPECT_TRUE(shownSetup_.CanSendAll);
        EXPECT_EQ(table->RecNo(), remembered);
        const auto doc = Written();
        EXPECT_EQ(At(doc, "TimeDlg/Definition"), "2");
        EXPECT_EQ(At(doc, "TimeDlg/Discrete"), Lf(c.Discrete));
        EXPECT_EQ(At(doc, "TimeDlg/JD01"), "Today");
        EXPECT_EQ(At(doc, "TimeDlg/StepsA"), "24");
        EXPECT_EQ(At(doc, "StarChart/Epoch"), c.Epoch);
        EXPECT_EQ(At(doc, "StarChart/ViewPort/dLat"), c.FieldHeight);
        EXPECT_EQ(At(doc, "StarChart/CentralBody"), c.ChartCentre);
        EXPECT_EQ(At(doc, "StarChart/HoldCentered"), "True");
        EXPECT_EQ(At(doc, "XYDiagram/PlotInfo/Series/ID"), c.PlotID);
        EXPECT_EQ(At(doc, "XYDiagram/YAxes/YAxis/UnitOfMeasurement"), c.PlotUnit);
        EXPECT_EQ(At(doc, "XYDiagram/PlotInfo/Series/LineStyle"), "5");
        const std::string description = c.Discrete.substr(3, c.Discrete.find("\r\n") - 3);
        EXPECT_EQ(At(doc, "Memo/Text"), Lf("Generated by Corvane Astronomical Tables\r\n" + description));
    }
}

// The instants of a document come from the stored Julian days in the window's time scale, in the
// document's date-and-time layout, whatever the grid shows: a decimal year (2020.97) or a bare date
// (midnight) must not reach the companion. The descriptions keep the grid's texts.
TEST_F(RecipeTest, InstantsFollowTheStoredEventWhateverTheDisplayFormat) {
    struct Case {
        int Window;
        std::function<void(EventTable&)> Select;
        TSendChoice Choice;
        const char* Element;
        std::string Expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {6, {}, {etSelected, 1, 0}, "TimeDlg/JD01", "1999-12-30  23:00 "},
        {7, {}, {etSelected, 1, 0}, "TimeDlg/JD01", "2020-12-21  17:00 "},
        {8, {}, {etSelected, 1, 0}, "TimeDlg/JD01", "2000-09-12  11:00 "},
        {4, {}, {etSelected, 1, 0}, "TimeDlg/JD01", "2000-02-25  11:00 "},
        {7, {}, {etAll, 1, 0}, "TimeDlg/Discrete",
         "// Jupiter-Saturn geocentric conjunction (list of 3 events)\r\n2020-12-21  17:00\r\n2021-03-26  11:00\r\n"
         "2021-07-04  11:00\r\n"},
        {0, [](EventTable& t) { t.SetConjType(1); t.SetBodies({1}); }, {etAll, 0, 2}, "TimeDlg/Discrete",
         "// Venus first station (direct -> retrograde) (list of 3 events)\r\n2004-05-19  11:00\r\n"
         "2006-09-01  11:00\r\n2007-06-28  11:00\r\n"},
        {6, [](EventTable& t) { t.SetPhases({2}); }, {etAll, 0, 0}, "TimeDlg/Discrete",
         "// Full moon (list of 1 events)\r\n2000-01-16  17:00:00\r\n"},
    };
    // clang-format on
    for (const TDateTimeFmt format : {dtfYear, dtfDate, dtfTime, dtfDateTime}) {
        formats_.DateTimeFmt = format;
        for (const Case& c : cases) {
            SCOPED_TRACE("window " + std::to_string(c.Window) + ", format " + std::to_string(format));
            auto table = Open(c.Window, !c.Select);
            if (c.Select) c.Select(*table);
            ASSERT_TRUE(Run(*table, 0, c.Choice));
            EXPECT_EQ(At(Written(), c.Element), Lf(c.Expected));
        }
    }
    // The note still quotes the grid: here the decimal year.
    formats_.DateTimeFmt = dtfYear;
    auto table = Open(7);
    ASSERT_TRUE(Run(*table, 0, TSendChoice{etSelected, 1, 0}));
    const auto& columns = table->Definition().Columns;
    const auto date =
        std::find_if(columns.begin(), columns.end(), [](const auto& c) { return c.Field == "Date"; });
    ASSERT_NE(date, columns.end());
    const std::string shown = table->Cell(0, static_cast<int>(date - columns.begin()));
    EXPECT_EQ(shown, "2020.97 ");
    EXPECT_EQ(At(Written(), "Memo/Text"),
              "Generated by Corvane Astronomical Tables\nJupiter-Saturn geocentric conjunction (2020.97)");
}

// A window in dynamical time hands over dynamical instants labelled so, one in universal time
// universal ones, for the selected event and for a list.
TEST_F(RecipeTest, TimeScaleLabelAndInstantsAreTheWindows) {
    struct Case {
        bool TD;
        TEphemerisType Kind;
        const char* Element;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {true, etSelected, "TimeDlg/JD01", "2020-12-21  18:00 "},
        {false, etSelected, "TimeDlg/JD01", "2020-12-21  17:00 "},
        {true, etAll, "TimeDlg/Discrete",
         "// Jupiter-Saturn geocentric conjunction (list of 3 events)\r\n2020-12-21  18:00\r\n2021-03-26  "
         "12:00\r\n2021-07-04  12:00\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.TD ? "TD " : "UT ") + c.Element);
        auto table = Open(7);
        table->SetUseET(c.TD);
        ASSERT_TRUE(Run(*table, 0, TSendChoice{c.Kind, 1, 0}));
        const auto doc = Written();
        EXPECT_EQ(At(doc, "TimeDlg/TimeScale"), c.TD ? "0" : "1");
        EXPECT_EQ(At(doc, c.Element), Lf(c.Expected));
    }
}

TEST_F(RecipeTest, UnreadableStationDateStopsTheListBeforeAnythingIsWritten) {
    // An inferior conjunction of Venus without recorded stations.
    Execute(
        "INSERT INTO Table_00 VALUES (1, 2455000.0, 100000, 100, 2800000, 65.0, 2455000.5, 100500, 100, "
        "2790000, 0, 0, 0, 0, 0, 0, 0, 0);");
    auto table = Open(0, false);
    table->SetConjType(1);
    table->SetBodies({1});
    ASSERT_EQ(table->RowCount(), 4);
    try {
        Run(*table, 13, TSendChoice{etAll, 1, 2});
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid date/time statement.");
    }
    EXPECT_FALSE(std::filesystem::exists(HandoverFile()));
    EXPECT_TRUE(port_.Messages.empty());
}

TEST_F(RecipeTest, NothingHappensWithoutCompanionRowsOrConsent) {
    auto table = Open(0);
    paths_.ZRAvailable = false;
    EXPECT_FALSE(Run(*table, 0, TSendChoice{}));
    EXPECT_FALSE(dialogShown_);
    paths_.ZRAvailable = true;
    EXPECT_FALSE(Run(*table, 0, std::nullopt));  // cancelled
    EXPECT_TRUE(dialogShown_);
    auto empty = Open(0, false);
    EXPECT_FALSE(Run(*empty, 0, TSendChoice{}));
    EXPECT_FALSE(std::filesystem::exists(HandoverFile()));
    EXPECT_TRUE(port_.Messages.empty());
}

TEST_F(RecipeTest, DialogSetUpByWindowRowAndColumn) {
    TSendToZRRules rules;
    EXPECT_EQ(rules.EphemerisType(), etSelected);
    EXPECT_EQ(rules.ReferenceFrame(), 1);
    EXPECT_FALSE(rules.CanSendAll());

    auto t0 = Open(0);
    TSendDialogSetup setup = SendDialogSetup(*t0, 13);
    EXPECT_EQ(setup.Kind, TSendDialogKind::Full);
    ASSERT_EQ(setup.EventTypeStrings.size(), 4u);
    EXPECT_EQ(setup.EventTypeStrings[0], "Conjunction");
    // With both kinds of conjunction the grid's group over the second columns has no caption; the
    // dialog names the passage that follows the row's conjunction.
    EXPECT_EQ(setup.EventTypeStrings[1], "Nearest to Earth");
    EXPECT_EQ(setup.EventTypeStrings[2], "1st station");
    EXPECT_EQ(setup.EventTypeStrings[3], "2nd station");
    EXPECT_EQ(setup.ReferenceFrame, std::optional<int>(1));
    EXPECT_FALSE(setup.CanSendAll);  // both kinds of conjunction
    rules.SetReferenceFrame(0);
    rules.SetEphemerisType(etAll);
    ApplySendDialogSetup(rules, setup);
    EXPECT_EQ(rules.EventTypeStrings()[static_cast<std::size_t>(rules.EventType())], "1st station");
    EXPECT_EQ(rules.ReferenceFrame(), 1);
    EXPECT_EQ(rules.EphemerisType(), etSelected);
    EXPECT_EQ(rules.EventTypeColumns(), 2);

    // A superior conjunction has no stations: the station column presets the last type there is.
    ASSERT_TRUE(t0->MoveToRecord(2));
    setup = SendDialogSetup(*t0, 13);
    EXPECT_EQ(setup.EventTypeStrings, (std::vector<std::string>{"Conjunction", "Furthest to Earth"}));
    ApplySendDialogSetup(rules, setup);
    EXPECT_EQ(rules.EventType(), 1);
    EXPECT_EQ(rules.EventTypeColumns(), 1);

    // The caption of window 00's second group follows the kind of conjunction.
    t0->SetConjType(2);
    t0->SetBodies({1});
    EXPECT_EQ(SendDialogSetup(*t0, 0).EventTypeStrings[1], "Furthest to Earth");
    t0->SetConjType(1);
    t0->SetBodies({1});
    EXPECT_EQ(SendDialogSetup(*t0, 0).EventTypeStrings[1], "Nearest to Earth");

    struct PresetCase {
        int Window;
        int Column;
        std::optional<int> EventType;
    } presets[] = {{0, 7, 0},  {0, 8, 1}, {0, 11, 1}, {0, 12, 2},           {0, 16, 3},
                   {0, 19, 3}, {2, 6, 0}, {2, 7, 1},  {3, 13, 2},           {5, 2, 0},
                   {5, 3, 1},  {5, 5, 2}, {5, 8, 3},  {5, 9, std::nullopt}, {0, -1, std::nullopt}};
    for (const PresetCase& p : presets) {
        auto t = Open(p.Window);
        EXPECT_EQ(SendDialogSetup(*t, p.Column).EventType, p.EventType) << p.Window << " column " << p.Column;
    }

    // Frames: previous in 01, 02, 04, 07; ecliptical in 00, 03, 05, 06; the dialog keeps the previous.
    rules.SetReferenceFrame(0);
    for (int window : {1, 2, 4, 7}) {
        auto t = Open(window);
        setup = SendDialogSetup(*t, 0);
        EXPECT_FALSE(setup.ReferenceFrame) << window;
        ApplySendDialogSetup(rules, setup);
        EXPECT_EQ(rules.ReferenceFrame(), 0) << window;
    }
    for (int window : {1, 4, 6, 7}) EXPECT_EQ(SendDialogSetup(*Open(window), 0).Kind, TSendDialogKind::Short);
    for (int window : {8, 9}) EXPECT_EQ(SendDialogSetup(*Open(window), 0).Kind, TSendDialogKind::None);
    rules.SetReferenceFrame(2);
    EXPECT_EQ(rules.ReferenceFrame(), 0);  // 2 leaves the choice

    // Window 03 offers stations for Mars, Jupiter and Saturn only.
    auto t3 = Open(3, false);
    t3->SetBodies({6});
    EXPECT_EQ(SendDialogSetup(*t3, 0).EventTypeStrings,
              (std::vector<std::string>{"Opposition", "Nearest to Earth"}));
    t3->SetBodies({5});
    EXPECT_EQ(SendDialogSetup(*t3, 0).EventTypeStrings.size(), 4u);
}

TEST_F(RecipeTest, WhenAllEventsMayBeSent) {
    struct Case {
        int Window;
        std::function<void(EventTable&)> Select;
        bool Allowed;
    } cases[] = {
        {0, {}, false},
        {0, [](EventTable& t) { t.SetConjType(2), t.SetBodies({1}); }, true},
        {0,
         [](EventTable& t) {
             t.SetConjType(1), t.SetBodies({0, 1});
         },
         false},
        {1, {}, false},
        {1, [](EventTable& t) { t.SetElongation(2), t.SetBodies({1}); }, true},
        {2, {}, true},
        {2, [](EventTable& t) { t.SetBodies({7}); }, false},
        {3,
         [](EventTable& t) {
             t.SetBodies({3, 4});
         },
         false},
        {4, {}, true},
        {4, [](EventTable& t) { t.SetAP(3), t.SetBodies({3}); }, false},
        {5, {}, true},
        {6, {}, false},
        {6, [](EventTable& t) { t.SetPhases({0}); }, true},
        {7, {}, true},
        {7,
         [](EventTable& t) {
             t.SetPairs({1, 45});
         },
         false},
        {8, {}, false},
        {9, {}, false},
    };
    for (const Case& c : cases) {
        auto t = Open(c.Window, !c.Select);
        if (c.Select) c.Select(*t);
        EXPECT_EQ(SendDialogSetup(*t, 0).CanSendAll, c.Allowed) << "window " << c.Window;
    }
}

}  // namespace
}  // namespace corvane::test
