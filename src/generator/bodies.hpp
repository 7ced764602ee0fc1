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
    double maxRate;  // largest geocentric longitude rate (direct motion), degrees per day
    double minRate;  // smallest (fastest retrograde motion), degrees per day
    double synodic;  // mean synodic period, days (0 for the Earth)
    double period;   // sidereal orbital period, days
    // Shortest time between two stations (the shortest retrograde arc), days; 0 for the Earth.
    // Measured over the years -2999 to 3000; the direct arcs between retrogrades are longer.
    double minStationGap;
    // Bound of the longitude's second derivative (degrees per day squared) in the sense that
    // |lon(t + h) - lon(t) - h lon'(t)| <= maxAccel h^2 / 2 for every step h of a day or more: the
    // largest value measured over five 60-year stretches from -2999 to 2999 (mean frame, daily
    // samples), times 1.5. It includes the small jumps of the library's rates between segments
    // of its files. 0 where the scans do not use it.
    double maxAccel;
};

// The rates were measured over the years -3100 to 3100 (apparent longitudes of date).
inline constexpr double kSunMaxRate = 1.025;
inline constexpr double kSunMinRate = 0.949;
inline constexpr double kMoonMaxRate = 15.4;
// The Sun's bound in the sense of BodyInfo::maxAccel, measured in the same way.
inline constexpr double kSunMaxAccel = 0.0011;
// Safety factor on the rate bounds of the Lipschitz-safe scan.
inline constexpr double kRateMargin = 1.2;

inline constexpr BodyInfo kBodies[] = {
    {0, 2, "Mercury", 2.25, -1.40, 115.88, 87.969, 19.7, 0.30},
    {1, 3, "Venus", 1.27, -0.65, 583.92, 224.701, 40.7, 0.064},
    {3, 4, "Mars", 0.80, -0.41, 779.94, 686.98, 59.7, 0.023},
    {4, 5, "Jupiter", 0.25, -0.14, 398.88, 4332.59, 117.4, 0.017},
    {5, 6, "Saturn", 0.14, -0.085, 378.09, 10759.22, 132.8, 0.049},
    {6, 7, "Uranus", 0.07, -0.045, 369.66, 30688.5, 148.9, 0.0},
    {7, 8, "Neptune", 0.044, -0.029, 367.49, 60182.0, 156.0, 0.0},
    {13, 14, "Earth", 0.0, 0.0, 0.0, 365.256, 0.0, 0.0},
};

// Bound of the rate of a longitude difference (degrees per day): the larger of the two extreme
// relative motions, with the safety margin. It sets the root-free step of the scans: the tighter
// the bound, the longer the steps far from an event.
inline constexpr double DifferenceRateBound(double max1, double min1, double max2, double min2) {
    const double a = max1 - min2, b = max2 - min1;
    return (a > b ? a : b) * kRateMargin;
}

// The body with a table code.
inline const BodyInfo& Body(int code) {
    for (const auto& b : kBodies) {
        if (b.code == code) return b;
    }
    throw Error("The generator knows no body with code " + std::to_string(code) + ".");
}

}  // namespace corvane::generator
