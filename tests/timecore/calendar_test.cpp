#include "timecore/calendar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane {
namespace {

TCalDate Cal(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int shift = 0) {
    TCalDate c;
    c.Year = y;
    c.Month = m;
    c.Day = d;
    c.Hour = h;
    c.Minute = mi;
    c.Second = s;
    c.TimeShift = shift;
    return c;
}

TEST(Calendar, LeapYearsFollowJulianThenGregorianRule) {
    struct Case {
        int year;
        bool leap;
        const char* why;
    };
    const Case cases[] = {{1900, false, "Gregorian century"},
                          {2000, true, "Gregorian 400"},
                          {1500, true, "Julian century"},
                          {1700, false, "Gregorian century"},
                          {1582, false, "reform year"},
                          {1580, true, "Julian"},
                          {-1, true, "1 BC"},
                          {-5, true, "5 BC"},
                          {-4, false, "4 BC"},
                          {-2, false, "2 BC"},
                          {4, true, "AD 4"}};
    for (const auto& c : cases) EXPECT_EQ(IsLeapCalYear(c.year), c.leap) << c.year << " " << c.why;
}

TEST(Calendar, MonthLengthsAndValidity) {
    EXPECT_EQ(DaysInCalMonth(2, 2000), 29);
    EXPECT_EQ(DaysInCalMonth(2, 1900), 28);
    EXPECT_EQ(DaysInCalMonth(2, -1), 29);
    EXPECT_EQ(DaysInCalMonth(10, 1582), 31);
    EXPECT_EQ(DaysInCalMonth(13, 2000), 0);
    EXPECT_EQ(DaysInCalMonth(0, 2000), 0);

    struct Case {
        TCalDate date;
        int code;
        const char* why;
    };
    const Case cases[] = {
        {Cal(2000, 1, 1), 0, "ordinary"},          {Cal(2000, 13, 1), 3, "bad month also fails the day"},
        {Cal(2000, 2, 30), 3, "day past month"},   {Cal(1900, 2, 29), 3, "no leap day 1900"},
        {Cal(1582, 10, 10), 4, "reform gap"},      {Cal(1582, 10, 5), 4, "gap start"},
        {Cal(1582, 10, 14), 4, "gap end"},         {Cal(1582, 10, 4), 0, "last Julian day"},
        {Cal(1582, 10, 15), 0, "first Gregorian"}, {Cal(1582, 10, 31), 0, "October keeps 31"},
        {Cal(2000, 4, 0), 3, "day zero"}};
    for (const auto& c : cases) EXPECT_EQ(CheckCalDate(c.date), c.code) << c.why;
}

TEST(Calendar, CalDateToJDKnownInstants) {
    struct Case {
        TCalDate date;
        long double jd;
        const char* why;
    };
    const Case cases[] = {
        {Cal(2000, 1, 1, 12), 2451545.0L, "J2000"},
        {Cal(1582, 10, 15), 2299160.5L, "first Gregorian day"},
        {Cal(1582, 10, 4), 2299159.5L, "last Julian day"},
        {Cal(-3000, 1, 1), MinJD, "MinJD"},
        {Cal(3000, 1, 1), MaxJD, "MaxJD"},
        {Cal(-1, 1, 1), 1721057.5L, "1 BC"},
        {Cal(1, 1, 1), 1721423.5L, "AD 1"},
        {Cal(2000, 1, 1, 13, 0, 0, 3600), 2451545.0L, "time shift one hour"},
        {Cal(1582, 10, 5), 2299160.5L, "gap date maps onto the Julian date of that name"},
    };
    for (const auto& c : cases) EXPECT_EQ(CalDateToJD(c.date), c.jd) << c.why;
}

TEST(Calendar, JDToCalDateRoundsAndCarries) {
    struct Case {
        long double jd;
        int shift;
        TCalDate expected;
        const char* why;
    };
    const Case cases[] = {
        {2451545.0L, 0, Cal(2000, 1, 1, 12), "J2000"},
        {2299160.5L, 0, Cal(1582, 10, 15), "first Gregorian day"},
        {2299160.49999L, 0, Cal(1582, 10, 4, 23, 59, 59), "just before the reform, rounded"},
        {MinJD, 0, Cal(-3000, 1, 1), "MinJD"},
        {MaxJD, 0, Cal(3000, 1, 1), "MaxJD"},
        {2451544.5L - 0.4L / 86400.0L, 0, Cal(2000, 1, 1), "23:59:59.6 carries into the next day"},
        {2451544.5L + 59.6L / 86400.0L, 0, Cal(2000, 1, 1, 0, 1, 0), "59.6 s carry into the minute"},
        {2451544.5L + 3599.7L / 86400.0L, 0, Cal(2000, 1, 1, 1, 0, 0), "and into the hour"},
        {2451544.5L + 58.4L / 86400.0L, 0, Cal(2000, 1, 1, 0, 0, 58), "58.4 s round down"},
        {2451545.0L, 3600, Cal(2000, 1, 1, 13, 0, 0, 3600), "time shift"},
        {1000000.0L, 0, Cal(-1976, 11, 7, 12), "1976 BC"},
        {2451603.5L, 0, Cal(2000, 2, 29), "leap day"},
        // 1/256 and 3/256 day are exactly 337.5 s and 1012.5 s: halves go to the even second.
        {2451544.5L + 1.0L / 256, 0, Cal(2000, 1, 1, 0, 5, 38), "337.5 s round up to even"},
        {2451544.5L + 3.0L / 256, 0, Cal(2000, 1, 1, 0, 16, 52), "1012.5 s round down to even"},
        {2451545.0L, -43200, Cal(2000, 1, 1, 0, 0, 0, -43200), "negative time shift"},
    };
    for (const auto& c : cases) EXPECT_EQ(JDToCalDate(c.jd, c.shift), c.expected) << c.why;
}

TEST(Calendar, RoundTripOfWholeSecondsOverTheWholeSpan) {
    // Every day of the span with a changing time of day, across the reform and the BC/AD change:
    // the two independent algorithms must agree everywhere.
    int i = 0;
    for (long double jd = MinJD; jd <= MaxJD; jd += 1.0L, ++i) {
        TCalDate d = JDToCalDate(jd + static_cast<long double>(i % 86400) / 86400.0L, 0);
        d.TimeShift = 7200;
        const TCalDate back = JDToCalDate(CalDateToJD(d), 7200);
        ASSERT_EQ(back, d) << static_cast<double>(jd);
    }
}

TEST(Calendar, DecimalYears) {
    EXPECT_NEAR(static_cast<double>(JDToDecimalYear(2451545.0L)), 2000.0013661, 1e-7);
    EXPECT_EQ(JDToDecimalYear(MinJD), -2999.0L);
    EXPECT_EQ(JDToDecimalYear(MaxJD), 3000.0L);
    EXPECT_EQ(DecimalYearToJD(2000.0L), 2451544.5L);
    EXPECT_EQ(DecimalYearToJD(0.0L), 1721057.5L) << "year 0 is 1 BC";
    EXPECT_EQ(DecimalYearToJD(-2999.0L), MinJD);
    // 1582 has 355 days: mid-year lies 177.5 days after 1 January.
    EXPECT_NEAR(static_cast<double>(DecimalYearToJD(1582.5L) - DecimalYearToJD(1582.0L)), 177.5, 1e-9);
    // Negative values move backwards through the year before their integer part.
    EXPECT_NEAR(static_cast<double>(DecimalYearToJD(-0.5L)), 1721057.5 - 0.5 * 365, 1e-9);
    // For 0 <= x < 1 the length of 2 BC serves for 1 BC.
    EXPECT_NEAR(static_cast<double>(DecimalYearToJD(0.5L)), 1721057.5 + 0.5 * 365, 1e-9);
    // Decimal years come back, also negative ones (outside 0..1, where two year lengths meet).
    for (long double y : {-2500.25L, -1.75L, -0.5L, 1.5L, 1582.9L, 1999.99L, 2999.5L})
        EXPECT_NEAR(static_cast<double>(JDToDecimalYear(DecimalYearToJD(y))), static_cast<double>(y), 1e-9);
    for (long double jd : {700000.25L, 1721500.0L, 2299160.0L, 2451545.0L, 2800000.75L})
        EXPECT_NEAR(static_cast<double>(DecimalYearToJD(JDToDecimalYear(jd))), static_cast<double>(jd), 1e-6)
            << "round trip for positive years";
}

TEST(Calendar, DecimalYearFollowsTheRoundedCalendarYear) {
    // The year is that of the date rounded to the second, so 0.4 s before New Year already
    // counts in the new year; the fraction is of that year's real length.
    int i = 0;
    for (long double jd = MinJD; jd <= MaxJD + 400; jd += 9.37L, ++i) {
        const long double probes[] = {jd, std::floor(jd) + 0.5L - 0.4L / 86400,
                                      std::floor(jd) + 0.5L - 0.6L / 86400};
        for (long double x : probes) {
            const int y = JDToCalDate(x, 0).Year;
            const long double j0 = CalDateToJD(Cal(y, 1, 1));
            const long double j1 = CalDateToJD(Cal(y == -1 ? 1 : y + 1, 1, 1));
            const long double expected = HistoricalToAstronomicalYear(y) + (x - j0) / (j1 - j0);
            ASSERT_NEAR(static_cast<double>(JDToDecimalYear(x)), static_cast<double>(expected), 1e-12)
                << static_cast<double>(x);
        }
    }
}

TEST(Calendar, ParseCalDateTimeAcceptsTheSystemLayouts) {
    struct Case {
        const char* text;
        TCalDate expected;
        const char* why;
    };
    const Case cases[] = {
        {"2000-01-01", Cal(2000, 1, 1), "date alone is midnight"},
        {"2000-01-01  7.05", Cal(2000, 1, 1, 7, 5), "two blanks and a point"},
        {"2000-01-01 7:05 PM", Cal(2000, 1, 1, 19, 5), "PM"},
        {"2000-01-01 12:30:15 AM", Cal(2000, 1, 1, 12, 30, 15), "12 AM stays 12"},
        {"2000-01-01 12:30 pm", Cal(2000, 1, 1, 12, 30), "12 PM stays 12, lower case"},
        {"2000-01-01 12 : 30", Cal(2000, 1, 1, 12, 30), "blanks around a colon"},
        {"2000-01-01 12 .30", Cal(2000, 1, 1, 12, 30), "blank before a point"},
        {"2000-01-01 12  30", Cal(2000, 1, 1, 12, 30), "two blanks as separator"},
        {"  2000-01-01  12:00:00  ", Cal(2000, 1, 1, 12), "surrounding blanks"},
        {"0000-02-29", Cal(-1, 2, 29), "29 February 1 BC"},
        {"-0499-03-01", Cal(-500, 3, 1), "500 BC"},
        {"1582-10-04", Cal(1582, 10, 4), "last Julian day"},
        {"1582-10-15", Cal(1582, 10, 15), "first Gregorian day"},
        {"1582-10-31", Cal(1582, 10, 31), "end of the reform month"},
        {"2000-01-01 23:59:59", Cal(2000, 1, 1, 23, 59, 59), "last second"},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(ParseCalDateTime(c.text), c.expected) << c.why << ": " << c.text;
        } catch (const Error& e) {
            ADD_FAILURE() << c.why << ": " << c.text << " threw " << e.what();
        }
    }
}

TEST(Calendar, ParseCalDateTimeRejectsBadTexts) {
    const char* bad[] = {"1582-10-10",
                         "2000-1",
                         "200",
                         "2000-13-01",
                         "2000-01-32",
                         "1900-02-29",
                         "20x0-01-01",
                         "2000/01/01",
                         "2000-01-01 24:00",
                         "2000-01-01 12:60",
                         "2000-01-01 12:00:60",
                         "2000-01-01 12",
                         "2000-01-01 1:2:3:4",
                         "2000-01-01 1:2:3:XM",
                         "2000-01-01 12:30.5.5",
                         "2000-01-01 ab:00",
                         "",
                         "2000--1-01"};
    for (const char* text : bad) {
        try {
            const TCalDate d = ParseCalDateTime(text);
            ADD_FAILURE() << "accepted '" << text << "' as year " << d.Year;
        } catch (const Error& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

// Espenak's catalogue of Moon phases prints each phase as an astronomical-year calendar date
// (Julian before 1582-10-15) with the UT to the minute, and its Julian day to five decimals
// (about 0.9 s). Every row's printed date and time must give its Julian day, within 1e-5 day
// plus the rounding of the printed JD.
TEST(CalendarReference, EspenakMoonPhaseDatesMatchTheirJulianDays) {
    const std::filesystem::path file =
        std::filesystem::path(QEL_REFERENCE_DIR) / "moon_phases" / "moon_phases_espenak_6mcpm.csv";
    std::ifstream in(file);
    if (!in) GTEST_SKIP() << "reference data absent: " << file;
    std::string line;
    std::getline(in, line);  // header
    long rows = 0;
    double worst = 0;
    std::string worstRow;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');) f.push_back(cell);
        ASSERT_GE(f.size(), 9u) << line;
        long long year = 0, month = 0, day = 0, hour = 0, minute = 0;
        long double jd = 0;
        ASSERT_TRUE(ParseInteger(f[0], year) && ParseInteger(f[1], month) && ParseInteger(f[2], day) &&
                    ParseInteger(f[3].substr(0, 2), hour) && ParseInteger(f[3].substr(3, 2), minute) &&
                    ParseNumber(f[8], jd))
            << line;
        const TCalDate printed =
            Cal(AstronomicalToHistoricalYear(static_cast<int>(year)), static_cast<int>(month),
                static_cast<int>(day), static_cast<int>(hour), static_cast<int>(minute));
        const double diff = std::fabs(static_cast<double>(CalDateToJD(printed) - jd));
        if (diff > worst) {
            worst = diff;
            worstRow = line;
        }
        const TCalDate back = JDToCalDate(jd, 0);
        ASSERT_EQ(back.Year, printed.Year) << line;
        ASSERT_EQ(back.Month, printed.Month) << line;
        ASSERT_EQ(back.Day, printed.Day) << line;
        ++rows;
    }
    std::cout << rows << " rows, largest difference " << worst * 86400 << " s at " << worstRow << "\n";
    EXPECT_GT(rows, 290000);
    EXPECT_LT(worst, 1e-5) << worstRow;
}

}  // namespace
}  // namespace corvane
