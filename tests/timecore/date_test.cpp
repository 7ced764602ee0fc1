#include "timecore/date.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "timecore/body_names.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Date, NewObjectAndTimeShift) {
    TDate d;
    EXPECT_EQ(d.AsString(), "2000-01-01  00:00:00");
    EXPECT_EQ(d.Epoch(), 2000.0L);
    EXPECT_EQ(d.JD(), 2451544.5L);

    d.SetJD(2451545.0L);
    d.SetTimeShift(3600);
    EXPECT_EQ(d.AsString(), "2000-01-01  13:00:00");
    EXPECT_EQ(d.Hour(), 13);
    EXPECT_EQ(d.JD(), 2451545.0L) << "the time shift does not move the instant";

    d.SetJD(2451000.0L);
    d.SetAsString("2000-01-01  13:00");
    EXPECT_EQ(d.JD(), 2451545.0L) << "text is local time";
    d.SetShowSeconds(false);
    EXPECT_EQ(d.AsString(), "2000-01-01  13:00");
}

TEST(Date, RangeChecksAndMessages) {
    TDate d;
    d.SetJD(625673.5L);
    EXPECT_EQ(d.Year(), -2999);
    EXPECT_EQ(d.Month(), 1);
    EXPECT_EQ(d.Day(), 1);

    struct Case {
        std::function<void(TDate&)> change;
        std::string message;
    };
    const Case cases[] = {
        {[](TDate& x) { x.SetJD(625673.4L); }, "Julian date out of range (625673.40)."},
        {[](TDate& x) { x.SetJD(2816787.6L); }, "Julian date out of range (2816787.60)."},
        {[](TDate& x) { x.SetTimeShift(46802); }, "Time shift out of range (46802)."},
        {[](TDate& x) { x.SetTimeShift(-46802); }, "Time shift out of range (-46802)."},
        {[](TDate& x) { x.SetCalendarDate(-2999, 1, 1, 0, 0, 0); }, "Year out of range (-3000)."},
        {[](TDate& x) { x.SetCalendarDate(3001, 1, 1, 0, 0, 0); }, "Year out of range (3001)."},
        {[](TDate& x) { x.SetCalendarDate(INT32_MIN, 1, 1, 0, 0, 0); }, "Year out of range (-2147483649)."},
        {[](TDate& x) { x.SetCalendarDate(2000, 13, 1, 0, 0, 0); }, "Impossible month number (13)."},
        {[](TDate& x) { x.SetCalendarDate(2001, 2, 29, 0, 0, 0); }, "Impossible day number (29)."},
        {[](TDate& x) { x.SetCalendarDate(1582, 10, 10, 0, 0, 0); }, "Impossible date (1582-10-10)."},
        {[](TDate& x) { x.SetAsString("1582-10-10  12:00"); },
         "Can not convert string to date (1582-10-10  12:00)."},
        {[](TDate& x) { x.SetAsString("-2999-01-01  00:00"); },
         "Can not convert string to date (-2999-01-01  00:00)."},
        {[](TDate& x) { x.SetAsString("yesterday"); }, "Can not convert string to date (yesterday)."},
    };
    for (const auto& c : cases) {
        TDate x;
        x.SetJD(2451545.25L);
        x.SetTimeShift(600);
        EXPECT_EQ(ErrorOf([&] { c.change(x); }), c.message);
        EXPECT_EQ(x.JD(), 2451545.25L) << "state kept after: " << c.message;
        EXPECT_EQ(x.TimeShift(), 600) << c.message;
        EXPECT_EQ(x.AsString(), "2000-01-01  18:10:00") << c.message;
    }
}

TEST(Date, CalendarDatesAndTexts) {
    TDate d;
    d.SetCalendarDate(3000, 12, 31, 0, 0, 0);
    EXPECT_GT(d.JD(), MaxJD) << "the whole of AD 3000 is accepted";
    d.SetCalendarDate(0, 2, 29, 6, 0, 0);
    EXPECT_EQ(d.Year(), 0);
    EXPECT_EQ(d.AsString(), "0000-02-29  06:00:00");
    d.SetAsString("1582-10-25  12:00");
    EXPECT_EQ(d.Day(), 25);
    d.SetAsString("2000-01-01  12:00 (DST)");
    EXPECT_EQ(d.JD(), 2451545.0L);
    EXPECT_NEAR(static_cast<double>(d.Epoch()), 2000.0013661, 1e-7);
}

TEST(ObserverData, InitialValues) {
    TObserverData o;
    EXPECT_EQ(o.Pressure(), 1010);
    EXPECT_EQ(o.Temperature(), 20);
    EXPECT_NEAR(static_cast<double>(o.GeoLongitude()), -13.511 * M_PI / 180, 1e-15);
    EXPECT_NEAR(static_cast<double>(o.GeoLatitude()), 52.5 * M_PI / 180, 1e-15);
    EXPECT_EQ(o.GeoElevation(), 50);
    EXPECT_EQ(o.Place(), "Berlin (Germany)");
    EXPECT_EQ(o.StdTimeZone(), 3600);
    EXPECT_EQ(o.DSTs(), "202-003###203-010###199600000600");
    o.SetDSTs("");
    EXPECT_EQ(o.DSTs(), "");
}

TEST(BodyNames, CodesAndSatellites) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {{0, "Mercury"},
                          {2, "EMB"},
                          {9, "Moon"},
                          {10, "Sun"},
                          {13, "Earth"},
                          {14, "Small Body"},
                          {16, "Small Body"},
                          {17, "Fixed Star"},
                          {19, "Fixed Star"},
                          {20, ""},
                          {-1, ""},
                          {139, ""},
                          {140, "Io (JI)"},
                          {143, "Callisto (JIV)"},
                          {144, ""},
                          {150, "Pan (SXVIII)"},
                          {164, "Titan (SVI)"},
                          {167, "Phoebe (SIX)"},
                          {168, ""},
                          {170, "Miranda (UV)"},
                          {174, "Oberon (UIV)"},
                          {175, ""},
                          {255, ""}};
    for (const auto& c : cases) EXPECT_EQ(BodyName(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace corvane
