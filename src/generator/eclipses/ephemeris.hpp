#pragma once

#include "generator/swe_session.hpp"

// The eclipse computations use the generator's one checked Swiss Ephemeris session: every position
// comes from the DE431 files or the call fails, never from the silent low-precision fallback.
namespace corvane::eclipses {

using generator::SweSession;
// Apparent geocentric equatorial position of date, rectangular, in AU.
using Vec3 = generator::Cartesian;
inline constexpr const char* kDefaultEphePath = generator::kDefaultEpheDir;

inline Vec3 SunXYZ(const SweSession& swe, double tjdTT) {
    return swe.EquatorialXYZ(tjdTT, generator::kSeSun);
}
inline Vec3 MoonXYZ(const SweSession& swe, double tjdTT) {
    return swe.EquatorialXYZ(tjdTT, generator::kSeMoon);
}

}  // namespace corvane::eclipses
