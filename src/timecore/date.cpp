#include "timecore/date.hpp"

#include "timecore/error.hpp"

namespace corvane {
TDate::TDate() = default;
void TDate::SetJD(long double) { throw Error("not implemented"); }
void TDate::SetTimeShift(std::int32_t) { throw Error("not implemented"); }
void TDate::SetCalendarDate(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    throw Error("not implemented");
}
std::string TDate::AsString() const { throw Error("not implemented"); }
void TDate::SetAsString(const std::string&) { throw Error("not implemented"); }
void TDate::Refresh() noexcept {}
}  // namespace corvane
