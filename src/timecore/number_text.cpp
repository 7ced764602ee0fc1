#include "timecore/number_text.hpp"

#include "timecore/error.hpp"

namespace corvane {
std::string FormatGeneral(long double, int) { throw Error("not implemented"); }
std::string FormatFixed(long double, int) { throw Error("not implemented"); }
bool ParseNumber(std::string_view, long double&) noexcept { return false; }
bool ParseInteger(std::string_view, long long&) noexcept { return false; }
std::string_view Trim(std::string_view Text) noexcept { return Text; }
}  // namespace corvane
