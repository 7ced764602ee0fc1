#include "generator/calendar.hpp"

#include <swephexp.h>

namespace corvane::generator {

namespace {
constexpr double kGregorianStart = 2299160.5;  // 1582-10-15 0h
}

double JanuaryFirst(int year) {
    // 1 January 1582 and earlier are Julian dates; the Gregorian reform came in October 1582.
    return swe_julday(year, 1, 1, 0.0, year > 1582 ? SE_GREG_CAL : SE_JUL_CAL);
}

int YearOfJd(double jd) {
    int y = 0, m = 0, d = 0;
    double h = 0;
    swe_revjul(jd, jd < kGregorianStart ? SE_JUL_CAL : SE_GREG_CAL, &y, &m, &d, &h);
    return y;
}

}  // namespace corvane::generator
