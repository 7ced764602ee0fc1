#include "timecore/delta_t.hpp"

#include "timecore/error.hpp"

namespace corvane {
std::array<std::uint8_t, DeltaTRecordSize> DefaultDeltaTRecord() { throw Error("not implemented"); }
TDeltaTState::TDeltaTState() = default;
void TDeltaTState::LoadBuiltInDeltaT(const std::filesystem::path&) { throw Error("not implemented"); }
std::int32_t TDeltaTState::LoadDeltaTTable(const std::string&) { throw Error("not implemented"); }
long double TDeltaTState::DeltaT(long double) const noexcept { return 0; }
std::string_view TDeltaTState::BuiltInHeader() const noexcept { return {}; }
std::string_view TDeltaTState::BuiltInVersion() const noexcept { return {}; }
std::int16_t TDeltaTState::BuiltInValue(std::int32_t) const noexcept { return 0; }
}  // namespace corvane
