#pragma once

namespace corvane::generator {

// Calendar of the "Year" fields and of the span: astronomical year numbering, the Julian
// calendar before 1582-10-15 and the Gregorian calendar from then on.

// Julian day of 1 January, 0h, of an astronomical year.
double JanuaryFirst(int year);
// Astronomical year of the calendar date that holds a Julian day.
int YearOfJd(double jd);

}  // namespace corvane::generator
