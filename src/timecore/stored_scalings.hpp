#pragma once

namespace corvane {

// How the event database stores its measured values as integers (or scaled reals): the generator
// multiplies by these factors when it writes, the tables divide by them when they show a cell.
inline constexpr double kStoredAngleScale = 1e4;      // angles in 0.0001 degree
inline constexpr double kStoredDistanceScale = 1e7;   // distances in 1e-7 AU
inline constexpr double kStoredMagnitudeScale = 100;  // planetary magnitudes in 0.01 mag
inline constexpr double kStoredEclipseScale = 1e4;    // eclipse magnitudes and gamma in 0.0001
inline constexpr double kStoredSolarGeoScale = 10;    // solar eclipse positions in 0.1 degree
inline constexpr double kStoredLunarGeoScale = 1;     // lunar eclipse positions in whole degrees
inline constexpr double kStoredFullCircle = 360 * kStoredAngleScale;  // 360 degrees as stored

}  // namespace corvane
