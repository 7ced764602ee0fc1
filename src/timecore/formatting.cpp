#include "timecore/formatting.hpp"

#include "timecore/error.hpp"

namespace corvane {
std::string FormatCalDateTime(const TCalDate&, TCalDateParts, bool) { throw Error("not implemented"); }
std::string FormatAngle(TAngleFormat, double) { throw Error("not implemented"); }
std::string FormatDateTime(TDateTimeFmt, long double, bool) { throw Error("not implemented"); }
std::string FormatJD(std::string_view) { throw Error("not implemented"); }
bool CheckTimeRange(long double&, long double&) noexcept { return false; }
}  // namespace corvane
