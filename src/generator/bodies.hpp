#pragma once

#include <string>

#include "timecore/error.hpp"

namespace corvane::generator {

// What the search needs to know of a body. Table codes are those of the shared body list;
// Swiss Ephemeris ids differ (Mercury 2 ... Neptune 8, Earth 14).
struct BodyInfo {
    int code;  // table body code
    int se;    // Swiss Ephemeris id
    const char* name;
    double maxRate;  // largest |geocentric longitude rate|, degrees per day
    double synodic;  // mean synodic period, days (0 for the Earth)
    double period;   // sidereal orbital period, days
};

inline constexpr double kSunMaxRate = 1.02;
inline constexpr double kMoonMaxRate = 15.4;
// Safety factor on the rate bounds of the Lipschitz-safe scan.
inline constexpr double kRateMargin = 1.2;

inline constexpr BodyInfo kBodies[] = {
    {0, 2, "Mercury", 2.25, 115.88, 87.969},  {1, 3, "Venus", 1.27, 583.92, 224.701},
    {3, 4, "Mars", 0.80, 779.94, 686.98},     {4, 5, "Jupiter", 0.25, 398.88, 4332.59},
    {5, 6, "Saturn", 0.14, 378.09, 10759.22}, {6, 7, "Uranus", 0.07, 369.66, 30688.5},
    {7, 8, "Neptune", 0.04, 367.49, 60182.0}, {13, 14, "Earth", 0.0, 0.0, 365.256},
};

// The body with a table code.
inline const BodyInfo& Body(int code) {
    for (const auto& b : kBodies) {
        if (b.code == code) return b;
    }
    throw Error("The generator knows no body with code " + std::to_string(code) + ".");
}

}  // namespace corvane::generator
