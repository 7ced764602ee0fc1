#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// Instants are Julian days (days since the Julian Day epoch, days begin at noon) in long double.
// The calendar is Julian up to 4 October 1582 and Gregorian from 15 October 1582 on, proleptic
// Julian before. All functions here are pure and thread-safe.

// 1 January 3000 BC 0h and 1 January AD 3000 0h: the span the date object accepts.
inline constexpr long double MinJD = 625673.5L;
inline constexpr long double MaxJD = 2816787.5L;

// A calendar date with time of day. Year is HISTORICAL (..., -2 = 2 BC, -1 = 1 BC, 1 = AD 1; no year 0).
// TimeShift: seconds that local time is ahead of the JD's time scale (local = JD time + TimeShift).
struct TCalDate {
    std::int32_t Day = 1;
    std::int32_t Month = 1;
    std::int32_t Year = 2000;
    std::int32_t Hour = 0;
    std::int32_t Minute = 0;
    std::int32_t Second = 0;
    std::int32_t TimeShift = 0;

    friend bool operator==(const TCalDate&, const TCalDate&) = default;
};

// Year numbering: astronomical (0 = 1 BC) <-> historical (-1 = 1 BC).
constexpr std::int32_t HistoricalToAstronomicalYear(std::int32_t y) noexcept {
    return y < 0 ? y + 1 : y;
}
constexpr std::int32_t AstronomicalToHistoricalYear(std::int32_t a) noexcept {
    return a <= 0 ? a - 1 : a;
}

// Leap year of a historical year: Gregorian rule after 1582, Julian rule up to 1582
// (for years <= 0 on the astronomical year, so 1 BC, 5 BC, ... are leap years).
bool IsLeapCalYear(std::int32_t Year) noexcept;

// Highest day number of a month of a historical year; 0 for a month outside 1..12.
std::int32_t DaysInCalMonth(std::int32_t Month, std::int32_t Year) noexcept;

// Validity code of a date: 0 valid, 2 month outside 1..12, 3 day outside the month,
// 4 inside the removed days 5..14 October 1582. Time fields and TimeShift are not checked.
std::int32_t CheckCalDate(const TCalDate& Date) noexcept;

// Calendar date (with time and TimeShift) to JD. Does not validate; call CheckCalDate first.
long double CalDateToJD(const TCalDate& Date) noexcept;

// JD to calendar date in local time JD + TimeShift seconds, rounded to the whole second
// (halves to the even second), carrying 24:00:00 into the next day. Any JD >= 0.
TCalDate JDToCalDate(long double JD, std::int32_t TimeShift = 0) noexcept;

// JD to decimal year (astronomical numbering): year + elapsed fraction of that calendar year's real length.
long double JDToDecimalYear(long double JD) noexcept;

// Decimal year (astronomical numbering) to JD; negative values count backwards from 1 January of their
// integer part.
long double DecimalYearToJD(long double DecimalYear) noexcept;

// Reads the system's date/time text ("2000-01-01  12:00:00", year astronomical, time optional,
// 12-hour forms with AM/PM accepted). Returns Day..Second filled with the HISTORICAL year and
// TimeShift 0. Throws corvane::Error naming the offending text or value when the text cannot be read
// or names an invalid date.
TCalDate ParseCalDateTime(std::string_view Text);

}  // namespace corvane
