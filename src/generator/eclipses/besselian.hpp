#pragma once

#include "generator/eclipses/ephemeris.hpp"

// Instantaneous Besselian elements of a solar eclipse, computed from apparent geocentric equatorial
// positions of the Sun and the Moon. Lengths are in equatorial Earth radii.
namespace corvane::eclipses {

inline constexpr double kEarthRadiusKm = 6378.137;
inline constexpr double kAuKm = 149597870.7;
inline constexpr double kSunRadiusKm = 696000.0;
// The canon's lunar radii: penumbral shadow k1 (mean radius), umbral shadow k2 (lowest valleys).
inline constexpr double kMoonRadiusPenumbra = 0.272488;
inline constexpr double kMoonRadiusUmbra = 0.272281;
inline constexpr double kEarthFlattening = 1.0 / 298.257223563;
inline constexpr double kEarthE2 = kEarthFlattening * (2.0 - kEarthFlattening);

struct TBesselian {
    double x = 0, y = 0, z = 0;   // Moon in the fundamental frame
    double d = 0;                 // declination of the shadow axis (rad)
    Vec3 i{}, j{}, k{};           // fundamental-plane axes in the equatorial frame
    double tanf1 = 0, tanf2 = 0;  // half-angles of the penumbral and umbral cones
    double l1 = 0, l2 = 0;        // radii of penumbra and umbra in the fundamental plane
    Vec3 sun{};                   // Sun, Earth radii
    double Rho1() const;          // scale of the Earth's outline along y
};

TBesselian BesselianFromPositions(const Vec3& sunAU, const Vec3& moonAU);
TBesselian BesselianAt(const SweSession& swe, double tjdTT);

double Dot(const Vec3& a, const Vec3& b);

// A point of the Earth's ellipsoid on the line (x, y, zeta) of the fundamental frame: the larger
// root, i.e. the sunward side; a ray that misses the Earth is taken at its closest approach.
Vec3 EarthPointOnAxis(const TBesselian& b, double x, double y, double& zeta);

// Geodetic latitude and east longitude (degrees) of an equatorial point for a sidereal time.
void GeodeticOf(const Vec3& p, double siderealDeg, double& latDeg, double& lonEastDeg);

}  // namespace corvane::eclipses
