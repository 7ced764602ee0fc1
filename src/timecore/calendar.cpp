#include "timecore/calendar.hpp"

#include "timecore/error.hpp"

namespace corvane {
bool IsLeapCalYear(std::int32_t) noexcept { return false; }
std::int32_t DaysInCalMonth(std::int32_t, std::int32_t) noexcept { return 0; }
std::int32_t CheckCalDate(const TCalDate&) noexcept { return 0; }
long double CalDateToJD(const TCalDate&) noexcept { return 0; }
TCalDate JDToCalDate(long double, std::int32_t) noexcept { return {}; }
long double JDToDecimalYear(long double) noexcept { return 0; }
long double DecimalYearToJD(long double) noexcept { return 0; }
TCalDate ParseCalDateTime(std::string_view) { throw Error("not implemented"); }
}  // namespace corvane
