#include "timecore/formatting.hpp"

#include <cmath>
#include <cstdlib>

#include "timecore/number_text.hpp"

namespace corvane {

namespace {

// Writes a non-negative value with at least Width digits; returns the new end.
char* PutDigits(char* p, std::int64_t value, int width) noexcept {
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < width) tmp[n++] = '0';
    while (n > 0) *p++ = tmp[--n];
    return p;
}

char* PutDate(char* p, const TCalDate& d) noexcept {
    const std::int64_t year = HistoricalToAstronomicalYear(d.Year);
    if (year < 0) *p++ = '-';
    p = PutDigits(p, std::llabs(year), 4);
    *p++ = '-';
    p = PutDigits(p, d.Month, 2);
    *p++ = '-';
    return PutDigits(p, d.Day, 2);
}

char* PutTime(char* p, const TCalDate& d, bool seconds) noexcept {
    p = PutDigits(p, d.Hour, 2);
    *p++ = ':';
    p = PutDigits(p, d.Minute, 2);
    if (seconds) {
        *p++ = ':';
        p = PutDigits(p, d.Second, 2);
    }
    return p;
}

}  // namespace

std::string FormatCalDateTime(const TCalDate& Date, TCalDateParts Parts, bool ShowSeconds) {
    char buf[96];
    char* p = buf;
    switch (Parts) {
        case cdpDateTime:
            p = PutDate(p, Date);
            *p++ = ' ';
            *p++ = ' ';
            p = PutTime(p, Date, ShowSeconds);
            break;
        case cdpDate:
            p = PutDate(p, Date);
            break;
        case cdpTime:
            p = PutTime(p, Date, ShowSeconds);
            break;
        default:
            break;
    }
    return std::string(buf, p);
}

std::string FormatAngle(TAngleFormat Format, double Angle) {
    switch (Format) {
        case afmSexagesimal: {
            if (!std::isfinite(Angle)) return {};
            const bool negative = Angle < 0;
            const double a = std::fabs(Angle);
            double D = std::trunc(a);
            double M = std::trunc(60.0 * (a - D));
            const double S = (a - D - M / 60.0) * 3600.0;
            // Whole minutes: more than 30 seconds round up, and the carry may run into the degrees.
            if (S > 30.0) {
                M += 1.0;
                if (M >= 60.0) {
                    M = 0.0;
                    D += 1.0;
                    if (D >= 360.0) D = 0.0;
                }
            }
            char buf[48];
            char* p = buf;
            if (negative) *p++ = '-';
            if (D >= 1.0e15)
                return negative ? "-" + FormatFixed(D, 0) : FormatFixed(D, 0);  // beyond any angle
            p = PutDigits(p, static_cast<std::int64_t>(D), 1);
            for (char c : std::string_view("\u00B0 ")) *p++ = c;
            p = PutDigits(p, static_cast<std::int64_t>(M), 2);
            *p++ = '\'';
            *p++ = ' ';
            return std::string(buf, p);
        }
        case afmDecimal:
            return FormatFixed(Angle, 2);
        default:
            return {};
    }
}

std::string FormatDateTime(TDateTimeFmt Format, long double JD, bool HoursOnly) {
    switch (Format) {
        case dtfDateTime: {
            const TCalDate r = JDToCalDate(JD, 0);
            char buf[96];
            char* p = PutDate(buf, r);
            *p++ = ' ';
            *p++ = ' ';
            if (HoursOnly) {
                p = PutDigits(p, r.Hour, 2);
                *p++ = 'h';
            } else {
                p = PutTime(p, r, false);
            }
            return std::string(buf, p);
        }
        case dtfDate:
            return FormatCalDateTime(JDToCalDate(JD, 0), cdpDate, false);
        case dtfTime:
            return FormatCalDateTime(JDToCalDate(JD, 0), cdpTime, false);
        case dtfYear:
            return FormatFixed(JDToDecimalYear(JD), 2);
        default:
            return {};
    }
}

std::string FormatJD(std::string_view Text) {
    std::string s(Text);
    if (const auto h = s.find('h'); h != std::string::npos) s.replace(h, 1, ":00");
    return s;
}

bool CheckTimeRange(long double& Start, long double& Stop) noexcept {
    const bool moved = Start < -3000.0L || Stop > 3001.0L;
    if (Start < -3000.0L) Start = -3000.0L;
    if (Stop > 3001.0L) Stop = 3001.0L;
    return moved;
}

}  // namespace corvane
