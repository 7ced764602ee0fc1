#include "timecore/formatting.hpp"

#include <gtest/gtest.h>

#include <string>

#include "timecore/number_text.hpp"

namespace corvane {
namespace {

TEST(Formatting, DateTimeInEveryFormat) {
    struct Case {
        long double jd;
        TDateTimeFmt fmt;
        bool hoursOnly;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {2451545.0L, dtfDateTime, false, "2000-01-01  12:00", "J2000"},
        {2451545.0L, dtfDateTime, true, "2000-01-01  12h", "hours only"},
        {2451545.0L, dtfDate, false, "2000-01-01", "date"},
        {2451545.0L, dtfDate, true, "2000-01-01", "hours only affects date and time only"},
        {2451545.0L, dtfTime, false, "12:00", "time"},
        {2451545.0L, dtfYear, false, "2000.00", "decimal year"},
        {1000000.0L, dtfDateTime, false, "-1975-11-07  12:00", "1976 BC"},
        {1000000.0L, dtfYear, false, "-1974.15", "decimal year BC"},
        {625673.5L, dtfDateTime, false, "-2999-01-01  00:00", "MinJD"},
        {1721057.5L, dtfDateTime, false, "0000-01-01  00:00", "1 BC"},
        {1721423.5L, dtfDateTime, false, "0001-01-01  00:00", "AD 1"},
        {2451545.0L + (34 * 60 + 59.7L) / 86400.0L, dtfDateTime, false, "2000-01-01  12:35",
         "59.7 s round up first"},
        {2451545.0L + (34 * 60 + 59.4L) / 86400.0L, dtfDateTime, false, "2000-01-01  12:34",
         "seconds dropped"},
        {2451545.0L - 5 * 3600 / 86400.0L, dtfDateTime, true, "2000-01-01  07h", "two-digit hour"},
        {2451545.0L, static_cast<TDateTimeFmt>(7), false, "", "unknown format"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.fmt, c.jd, c.hoursOnly), c.expected) << c.why;

    const TDisplayFormats formats{afmDecimal, dtfYear};
    EXPECT_EQ(formats.FormatDateTime(2451545.0L, false), "2000.00");
    EXPECT_EQ(formats.FormatAngle(23.4392911), "23.44");
}

TEST(Formatting, CalDateTimeLayout) {
    TCalDate d;
    d.Year = -500;
    d.Month = 3;
    d.Day = 1;
    d.Hour = 7;
    d.Minute = 5;
    d.Second = 9;
    EXPECT_EQ(FormatCalDateTime(d, cdpDateTime, true), "-0499-03-01  07:05:09");
    EXPECT_EQ(FormatCalDateTime(d, cdpDateTime, false), "-0499-03-01  07:05");
    EXPECT_EQ(FormatCalDateTime(d, cdpDate, true), "-0499-03-01");
    EXPECT_EQ(FormatCalDateTime(d, cdpTime, true), "07:05:09");
    d.Year = 33;
    EXPECT_EQ(FormatCalDateTime(d, cdpDate, false), "0033-03-01");
    d.Year = -3000;
    EXPECT_EQ(FormatCalDateTime(d, cdpDate, false), "-2999-03-01");
}

TEST(Formatting, Angles) {
    struct Case {
        double angle;
        const char* sexagesimal;
        const char* decimal;
    };
    const Case cases[] = {
        {23.4392911, "23\u00B0 26' ", "23.44"}, {-12.9999, "-13\u00B0 00' ", "-13.00"},
        {359.9999, "0\u00B0 00' ", "360.00"},   {0.0, "0\u00B0 00' ", "0.00"},
        {10.5083, "10\u00B0 30' ", "10.51"},  // 29.9 s stay
        {10.5086, "10\u00B0 31' ", "10.51"},  // 30.96 s round up
        {-0.75, "-0\u00B0 45' ", "-0.75"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAngle(afmSexagesimal, c.angle), c.sexagesimal) << c.angle;
        EXPECT_EQ(FormatAngle(afmDecimal, c.angle), c.decimal) << c.angle;
    }
    EXPECT_EQ(FormatAngle(static_cast<TAngleFormat>(2), 1.0), "");
}

TEST(Formatting, FormatJDAndCheckTimeRange) {
    EXPECT_EQ(FormatJD("2000-01-01  12h"), "2000-01-01  12:00");
    EXPECT_EQ(FormatJD("2000-01-01  12:00"), "2000-01-01  12:00");

    struct Case {
        long double start, stop;
        bool moved;
        long double newStart, newStop;
    };
    const Case cases[] = {
        {-3500, 2000, true, -3000, 2000},
        {-3000, 3001, false, -3000, 3001},
        {1900, 3500, true, 1900, 3001},
        {-4000, 4000, true, -3000, 3001},
    };
    for (const auto& c : cases) {
        long double start = c.start, stop = c.stop;
        EXPECT_EQ(CheckTimeRange(start, stop), c.moved) << static_cast<double>(c.start);
        EXPECT_EQ(start, c.newStart);
        EXPECT_EQ(stop, c.newStop);
    }
}

TEST(NumberText, GeneralFixedAndParsing) {
    struct Case {
        long double v;
        const char* text;
    };
    const Case cases[] = {{2050, "2050"},
                          {1950.25L, "1950.25"},
                          {2451544.5L, "2451544.5"},
                          {0.5L, "0.5"},
                          {0, "0"},
                          {-1, "-1"},
                          {0.1, "0.1"},
                          {1e15L, "1E15"},
                          {1.5e-7L, "1.5E-7"},
                          {0.00001L, "0.00001"},
                          {123456789012345.0L, "123456789012345"},
                          {1.0L / 3, "0.333333333333333"}};
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.v), c.text);
    EXPECT_EQ(FormatFixed(-0.001L, 2), "0.00");
    EXPECT_EQ(FormatFixed(2.345L, 1), "2.3");
    // Exact ties round away from zero; near ties keep the correctly rounded digit.
    EXPECT_EQ(FormatFixed(23.125L, 2), "23.13");
    EXPECT_EQ(FormatFixed(-23.125L, 2), "-23.13");
    EXPECT_EQ(FormatFixed(0.125L, 2), "0.13");
    EXPECT_EQ(FormatFixed(2.5L, 0), "3");
    EXPECT_EQ(FormatFixed(0.285L, 2), "0.28");  // 0.28499999999999998 in binary
    EXPECT_EQ(FormatFixed(1.1125L, 3), "1.113");

    long double v = 0;
    EXPECT_TRUE(ParseNumber(" 1820.5 ", v));
    EXPECT_EQ(v, 1820.5L);
    EXPECT_TRUE(ParseNumber("-2.7", v));
    EXPECT_EQ(v, -2.7L);
    EXPECT_TRUE(ParseNumber("+3", v));
    EXPECT_EQ(v, 3.0L);
    for (const char* bad : {"", " ", "1,5", "1.5.3", "inf", "nan", "0x10", "12a", "-", "+-5", "++5", "+ 5"})
        EXPECT_FALSE(ParseNumber(bad, v)) << bad;

    long long n = 0;
    EXPECT_TRUE(ParseInteger(" -42 ", n));
    EXPECT_EQ(n, -42);
    EXPECT_TRUE(ParseInteger("+7", n));
    EXPECT_EQ(n, 7);
    for (const char* bad : {"", "+", "+-5", "++5", "4.0", "0x10", "1 2"})
        EXPECT_FALSE(ParseInteger(bad, n)) << bad;
}

}  // namespace
}  // namespace corvane
