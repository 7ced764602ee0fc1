#pragma once

#include <cmath>
#include <cstdint>

namespace corvane::generator {

// Scalings of the stored values: angles in 0.0001 degree, distances in 1e-7 AU, magnitudes in
// 0.01 mag.

inline std::int64_t EncodeAngle(double degrees) {
    return std::llround(degrees * 1e4);
}

// A longitude in [0, 360): normalised after rounding, so that 359.99999 becomes 0, not 3600000.
inline std::int64_t EncodeLongitude(double degrees) {
    std::int64_t v = std::llround(degrees * 1e4) % 3600000;
    if (v < 0) v += 3600000;
    return v;
}

inline std::int64_t EncodeDistance(double au) {
    return std::llround(au * 1e7);
}

inline std::int64_t EncodeMagnitude(double mag) {
    return std::llround(mag * 100.0);
}

inline constexpr double kKmPerAu = 149597870.7;

}  // namespace corvane::generator
