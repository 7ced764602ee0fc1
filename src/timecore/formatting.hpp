#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "timecore/calendar.hpp"

namespace corvane {

// Angle display format; stored as its integer value under "AngleFmt".
enum TAngleFormat : std::int32_t { afmSexagesimal = 0, afmDecimal = 1 };

// Date/time display format; stored as its integer value under "DateTimeFmt".
// dtfTime is not offered by the formatting dialog but honoured when a document holds it.
enum TDateTimeFmt : std::int32_t { dtfDateTime = 0, dtfDate = 1, dtfTime = 2, dtfYear = 3 };

// Which parts FormatCalDateTime writes.
enum TCalDateParts : std::int32_t { cdpDateTime = 0, cdpDate = 1, cdpTime = 2 };

// The one date/time layout: astronomical year with at least 4 digits ("-" when negative),
// "-", month (2 digits), "-", day (2 digits); two blanks; hh:mm[:ss].
// Example: "2000-01-01  12:00:00"; 500 BC -> "-0499-...". Seconds only matter with a time part.
std::string FormatCalDateTime(const TCalDate& Date, TCalDateParts Parts, bool ShowSeconds);

// An angle in degrees: afmSexagesimal "23° 26' " (degrees, degree sign, blank, two-digit minutes,
// apostrophe, trailing blank; the degree sign is UTF-8), afmDecimal "23.44"; other values "".
std::string FormatAngle(TAngleFormat Format, double Angle);

// An instant (JD already in the time scale to show): dtfDateTime "2000-01-01  12:00" (seconds
// dropped after rounding to the second), with HoursOnly "2000-01-01  12h"; dtfDate "2000-01-01";
// dtfTime "12:00"; dtfYear "2000.00"; other values "". HoursOnly only affects dtfDateTime.
std::string FormatDateTime(TDateTimeFmt Format, long double JD, bool HoursOnly);

// Makes a FormatDateTime text readable again: the first "h" becomes ":00"
// ("2000-01-01  12h" -> "2000-01-01  12:00"); other texts come back unchanged.
std::string FormatJD(std::string_view Text);

// Clamps a selection's range of decimal years to -3000..3001; true when either end was moved.
bool CheckTimeRange(long double& Start, long double& Stop) noexcept;

// The user's display settings (initially sexagesimal angles and date and time), shared by the
// workspace and every table; the formatting operations every table calls for its cells.
struct TDisplayFormats {
    TAngleFormat AngleFormat = afmSexagesimal;
    TDateTimeFmt DateTimeFmt = dtfDateTime;

    std::string FormatAngle(double Angle) const { return corvane::FormatAngle(AngleFormat, Angle); }
    std::string FormatDateTime(long double JD, bool HoursOnly) const {
        return corvane::FormatDateTime(DateTimeFmt, JD, HoursOnly);
    }

    friend bool operator==(const TDisplayFormats&, const TDisplayFormats&) = default;
};

}  // namespace corvane
