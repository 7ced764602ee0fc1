#pragma once

#include <cmath>
#include <cstdint>

#include "timecore/stored_scalings.hpp"

namespace corvane::generator {

// The stored values as the tables read them back (scalings in timecore/stored_scalings.hpp).

inline std::int64_t EncodeAngle(double degrees) {
    return std::llround(degrees * kStoredAngleScale);
}

// A longitude in [0, 360): normalised after rounding, so that 359.99999 becomes 0, not 3600000.
inline std::int64_t EncodeLongitude(double degrees) {
    constexpr auto kCircle = static_cast<std::int64_t>(kStoredFullCircle);
    std::int64_t v = std::llround(degrees * kStoredAngleScale) % kCircle;
    if (v < 0) v += kCircle;
    return v;
}

inline std::int64_t EncodeDistance(double au) {
    return std::llround(au * kStoredDistanceScale);
}

inline std::int64_t EncodeMagnitude(double mag) {
    return std::llround(mag * kStoredMagnitudeScale);
}

inline constexpr double kKmPerAu = 149597870.7;

}  // namespace corvane::generator
