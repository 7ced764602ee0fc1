#include "sky/user_place.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "timecore/error.hpp"

namespace corvane::sky {
namespace {

TEST(UserPlace, ReadsLatitudesAndLongitudesSignedOrLettered) {
    struct Case {
        const char* text;
        bool latitude;
        double expected;
    };
    const Case cases[] = {
        {"52.52", true, 52.52},      {"-33.87", true, -33.87},  {"52.52N", true, 52.52},
        {" 33.87 s ", true, -33.87}, {"S33.87", true, -33.87},  {"90", true, 90.0},
        {"13.40", false, 13.4},      {"W74.01", false, -74.01}, {"74.01 w", false, -74.01},
        {"151.21E", false, 151.21},  {"-180", false, -180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(c.latitude ? ParseLatitude(c.text) : ParseLongitude(c.text), c.expected);
    }
}

TEST(UserPlace, RefusesWhatIsNoAngleWithAMessageNamingTheField) {
    struct Case {
        const char* text;
        bool latitude;
        const char* says;
    };
    const Case cases[] = {
        {"91", true, "latitude must lie between -90 and 90"},
        {"north", true, "latitude \"north\" is not a number"},
        {"", true, "latitude"},
        {"-5N", true, "latitude \"-5N\" is not a number"},
        {"52.5E", true, "latitude \"52.5E\" is not a number"},  // E is no latitude's letter
        {"180.5", false, "longitude must lie between -180 and 180"},
        {"13,4", false, "longitude \"13,4\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)(c.latitude ? ParseLatitude(c.text) : ParseLongitude(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(UserPlace, ReadsTheCommandLinesPlace) {
    const UserPlace a = ParsePlaceArgument("52.52,13.40");
    EXPECT_DOUBLE_EQ(a.where.lat, 52.52);
    EXPECT_DOUBLE_EQ(a.where.lon, 13.40);
    EXPECT_EQ(a.where.elevation, 0.0);
    EXPECT_EQ(a.zone, "");
    const UserPlace b = ParsePlaceArgument("40.71N,74.01W,10,America/New_York");
    EXPECT_DOUBLE_EQ(b.where.lat, 40.71);
    EXPECT_DOUBLE_EQ(b.where.lon, -74.01);
    EXPECT_EQ(b.where.elevation, 10.0);
    EXPECT_EQ(b.zone, "America/New_York");
    const UserPlace c = ParsePlaceArgument("-33.87,151.21,Australia/Sydney");
    EXPECT_EQ(c.where.elevation, 0.0);
    EXPECT_EQ(c.zone, "Australia/Sydney");

    for (const char* bad :
         {"52.52", "52.52,13.4,35,Europe/Berlin,x", "52.52,13.4,35,Mars/Olympus", "52.52,13.4,20000"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)ParsePlaceArgument(bad), Error);
    }
}

TEST(UserPlace, ReadsTheZoneCitiesSortedByName) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qel_zone1970_test.tab";
    {
        std::ofstream out(file);
        out << "# a comment\n"
            << "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
            << "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
            << "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n"
            << "XX\tnonsense\tNowhere/Else\n";
    }
    const std::vector<ZoneCity> cities = ReadZoneCities(file.string());
    std::filesystem::remove(file);
    ASSERT_EQ(cities.size(), 3u);
    EXPECT_EQ(cities[0].name, "Berlin");
    EXPECT_EQ(cities[0].countries, "DE,DK,NO,SE,SJ");
    EXPECT_NEAR(cities[0].lat, 52.5, 1e-12);
    EXPECT_NEAR(cities[0].lon, 13.0 + 22.0 / 60.0, 1e-12);
    EXPECT_EQ(cities[1].name, "New York");
    EXPECT_EQ(cities[1].zone, "America/New_York");
    EXPECT_NEAR(cities[1].lat, 40.0 + 42.0 / 60.0 + 51.0 / 3600.0, 1e-12);
    EXPECT_NEAR(cities[1].lon, -(74.0 + 0.0 / 60.0 + 23.0 / 3600.0), 1e-12);
    EXPECT_EQ(cities[2].name, "Sydney");
    EXPECT_NEAR(cities[2].lat, -(33.0 + 52.0 / 60.0), 1e-12);

    EXPECT_THROW((void)ReadZoneCities("/nonexistent/zone1970.tab"), Error);
}

TEST(UserPlace, EveryCityOfTheSystemsListIsAPlaceThatChecks) {
    const std::vector<ZoneCity> cities = ReadZoneCities();
    ASSERT_GT(cities.size(), 200u);
    for (const ZoneCity& c : cities) {
        EXPECT_EQ(CheckPlace({c.name, {c.lat, c.lon, 0.0}, c.zone}), "") << c.zone;
    }
}

double JulianDayUT(int y, int m, int d, double hour) {  // Gregorian calendar
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    const long jdn = d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return static_cast<double>(jdn) - 0.5 + hour / 24.0;
}

// Offsets as the zones' rules give them (tz database), and local mean time before a zone's rules.
TEST(UserPlace, CivilTimeFollowsTheZonesRulesForTheDate) {
    const UserPlace berlin{"Berlin", {52.52, 13.40, 35}, "Europe/Berlin"};
    const UserPlace newYork{"New York", {40.71, -74.01, 10}, "America/New_York"};
    const UserPlace kolkata{"Kolkata", {22.57, 88.36, 9}, "Asia/Kolkata"};
    const UserPlace sydney{"Sydney", {-33.87, 151.21, 20}, "Australia/Sydney"};
    const UserPlace noZone{"Somewhere", {10.0, -45.0, 0}, ""};
    struct Case {
        const UserPlace* place;
        double jdUT;
        long long seconds;
        const char* abbreviation;
    };
    const Case cases[] = {
        {&berlin, JulianDayUT(2024, 1, 15, 12), 3600, "CET"},
        {&berlin, JulianDayUT(2024, 7, 1, 12), 7200, "CEST"},
        {&berlin, JulianDayUT(1945, 6, 1, 12), 10800, "CEMT"},  // the summer of 1945: double summer time
        {&berlin, JulianDayUT(1850, 6, 1, 12), 3216, "LMT"},    // 13.40 degrees east: 53 min 36 s
        {&newYork, JulianDayUT(2024, 4, 8, 19), -4 * 3600, "EDT"},
        {&newYork, JulianDayUT(1800, 1, 1, 0), -17762, "LMT"},
        {&kolkata, JulianDayUT(2000, 1, 1, 0), 19800, "IST"},
        {&noZone, JulianDayUT(2024, 1, 1, 0), -3 * 3600, "LMT"},
        {&berlin, JulianDayUT(-1000, 1, 1, 0), 3216, "LMT"},
        // Past the changes the compiled files list (2037), the zone's standing rule.
        {&berlin, JulianDayUT(2100, 7, 1, 12), 7200, "CEST"},
        {&berlin, JulianDayUT(2999, 12, 1, 12), 3600, "CET"},
        {&newYork, JulianDayUT(2500, 7, 4, 12), -4 * 3600, "EDT"},
        {&kolkata, JulianDayUT(2500, 7, 4, 12), 19800, "IST"},
        // Summer time of 2100 begins on the last Sunday of March, 28 March, at 1:00 UT.
        {&berlin, JulianDayUT(2100, 3, 28, 0.99), 3600, "CET"},
        {&berlin, JulianDayUT(2100, 3, 28, 1.01), 7200, "CEST"},
        {&sydney, JulianDayUT(2500, 1, 10, 0), 11 * 3600, "AEDT"},  // summer in the south
        {&sydney, JulianDayUT(2500, 7, 10, 0), 10 * 3600, "AEST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place->name + " " + std::to_string(c.jdUT));
        const CivilOffset o = CivilOffsetAt(*c.place, c.jdUT);
        EXPECT_EQ(o.seconds, c.seconds);
        EXPECT_EQ(o.abbreviation, c.abbreviation);
    }
    EXPECT_THROW((void)CivilOffsetAt({"x", {0, 0, 0}, "Mars/Olympus"}, 2451545.0), Error);
}

// Local times as the tables show them: Julian calendar before the Gregorian reform, the zone's
// abbreviation after the time.
TEST(UserPlace, LocalTimesAreWrittenInTheTablesLayoutWithTheZonesName) {
    const UserPlace dallas{"Dallas", {32.78, -96.80, 140}, "America/Chicago"};
    const UserPlace rome{"Rome", {41.9, 12.5, 20}, "Europe/Rome"};
    EXPECT_EQ(FormatLocalTime(dallas, JulianDayUT(2024, 4, 8, 18.0 + 40.0 / 60.0 + 40.0 / 3600.0)),
              "2024-04-08  13:40:40 CDT");
    EXPECT_EQ(FormatLocalTime(dallas, JulianDayUT(2024, 1, 1, 3.5)), "2023-12-31  21:30:00 CST");
    // JD 2165000.0 is 13 June 1215 (Julian calendar) at noon UT: 12:50:00 local mean time in Rome,
    // 12.5 degrees east.
    EXPECT_EQ(FormatLocalTime(rome, 2165000.0), "1215-06-13  12:50:00 LMT");
}

}  // namespace
}  // namespace corvane::sky
