#include "timecore/data_series.hpp"

#include <gtest/gtest.h>

#include <string>

#include "timecore/calendar.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

std::string AddError(TTimeSeries& s, const std::string& text) {
    try {
        s.AddAsStr(text);
    } catch (const Error& e) {
        return e.what();
    }
    return "(added)";
}

TEST(DataSeries, SimpleSeriesIndexesAndClears) {
    TSimpleDataSeries s(7);
    EXPECT_EQ(s.ID(), 7u);
    EXPECT_TRUE(s.Visible());
    EXPECT_EQ(s.LastIdx(), -1) << "empty";
    s.Add(1.5L);
    s.Add(2451544.5L);
    s.Add(0.1L);
    EXPECT_EQ(s.LastIdx(), 2);
    EXPECT_EQ(s.DataItems(1).AsString(), "2451544.5");
    EXPECT_EQ(s.DataItems(2).AsString(), "0.1");
    s.SetFirstIdx(5);
    EXPECT_EQ(s.LastIdx(), 7);
    EXPECT_EQ(s.DataItems(5).Value(), 1.5L);
    EXPECT_THROW(s.DataItems(4), Error);
    s.SetCaption("c");
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.FirstIdx(), 0);
    EXPECT_EQ(s.Caption(), "");
}

TEST(DataSeries, ItemHookReplacesTheText) {
    TDataItem item(2.5L, [](const TDataItem&, long double v, std::string& t) {
        t = "<" + t + ">" + (v > 2 ? "!" : "");
    });
    EXPECT_EQ(item.AsString(), "<2.5>!");
}

TEST(TimeSeries, AcceptsTextsNumbersAndYears) {
    TTimeSeries s(0);
    EXPECT_EQ(s.TimeScale(), tsTD);
    EXPECT_EQ(s.Format(), dtfDateTime);
    EXPECT_FALSE(s.ShowSeconds());

    s.AddAsStr("2000-01-01  12:00");
    s.AddAsStr("2451545.0");
    s.AddAsStr("2000.00");
    s.AddAsStr("1000.5");
    s.AddAsStr("700000");
    s.AddAsStr("-2998-01-01  00:00");
    ASSERT_EQ(s.Count(), 6);
    EXPECT_EQ(s.DataItems(0).Value(), 2451545.0L);
    EXPECT_EQ(s.DataItems(1).Value(), 2451545.0L);
    EXPECT_EQ(s.DataItems(2).Value(), 2451544.5L);
    EXPECT_EQ(s.DataItems(3).Value(), DecimalYearToJD(1000.5L));
    EXPECT_EQ(s.DataItems(4).Value(), 700000.0L);
    EXPECT_EQ(s.DataItems(0).AsString(), "2000-01-01  12:00") << "text comes back unchanged";
    EXPECT_EQ(s.DataItems(5).AsString(), "-2998-01-01  00:00");

    s.SetShowSeconds(true);
    EXPECT_EQ(s.DataItems(0).AsString(), "2000-01-01  12:00:00");
    s.SetTimeShift(3600);
    EXPECT_EQ(s.DataItems(0).AsString(), "2000-01-01  13:00:00") << "texts in the series' time shift";
    s.AddAsStr("2000-01-01  13:00");
    EXPECT_EQ(s.DataItems(6).Value(), 2451545.0L) << "texts are read in the time shift too";
}

TEST(TimeSeries, RejectsWhatIsOutOfRange) {
    TTimeSeries s(0);
    s.AddAsStr("2000-01-01  12:00");
    for (const char* text : {"-2999-01-01  00:00", "3000-01-01  00:01", "2816787.6", "nonsense", ""})
        EXPECT_EQ(AddError(s, text), "Invalid date/time statement.") << text;
    EXPECT_EQ(s.Count(), 1) << "unchanged after failed calls";
    EXPECT_EQ(s.D().JD(), 2451545.0L) << "working date kept";

    try {
        s.Add(625673.0L);
        ADD_FAILURE() << "added";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Value to be added (625673.00) is out of range (625673.50 .. 2816787.50).");
    }
    try {
        s.SetTimeShift(46802);
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Time shift value out of range.");
    }
    EXPECT_EQ(s.TimeShift(), 0);
}

}  // namespace
}  // namespace corvane
