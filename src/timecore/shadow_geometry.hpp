#pragma once

#include <array>

// The geometry of a solar eclipse's shadow that the event generator (searching the canon) and the
// eclipse maps (drawing a path) share, so that both see the same shadow on the same Earth. Lengths
// are in equatorial Earth radii unless a name says otherwise.
namespace corvane {

using TVec3 = std::array<double, 3>;

// The Earth's ellipsoid (WGS 84).
inline constexpr double kEarthRadiusKm = 6378.137;
inline constexpr double kEarthFlattening = 1.0 / 298.257223563;
inline constexpr double kEarthE2 = kEarthFlattening * (2.0 - kEarthFlattening);
inline constexpr double kAuKm = 149597870.7;
inline constexpr double kSunRadiusKm = 696000.0;
// The canon's lunar radii: penumbral shadow k1 (the Moon's mean radius), umbral shadow k2 (the
// radius to its lowest valleys).
inline constexpr double kMoonRadiusPenumbra = 0.272488;
inline constexpr double kMoonRadiusUmbra = 0.272281;

double Dot(const TVec3& a, const TVec3& b);

// Instantaneous Besselian elements of a solar eclipse.
struct TShadowElements {
    double x = 0, y = 0, z = 0;   // Moon in the fundamental frame
    double d = 0;                 // declination of the shadow axis (rad)
    double a = 0;                 // right ascension of the shadow axis (rad)
    TVec3 i{}, j{}, k{};          // fundamental-plane axes in the equatorial frame
    double tanf1 = 0, tanf2 = 0;  // half-angles of the penumbral and umbral cones
    double l1 = 0, l2 = 0;        // radii of penumbra and umbra in the fundamental plane
    double Rho1() const;          // the Earth's outline: x^2 + (y/Rho1)^2 = 1
};

// The elements from apparent geocentric equatorial positions of the Sun and the Moon (AU); `sunEr`,
// when given, receives the Sun's position in Earth radii.
TShadowElements ShadowElementsFromPositions(const TVec3& sunAU, const TVec3& moonAU, TVec3* sunEr = nullptr);

// The sunward point of the ellipsoid on the line (x, y) + zeta*k of the fundamental frame, as
// `point` and its `zeta`. A line that misses the Earth gives false, or, with `closestWhenMissed`,
// the point where it passes closest (and true).
bool EarthPointOnLine(const TShadowElements& b, double x, double y, bool closestWhenMissed, TVec3& point,
                      double& zeta);

}  // namespace corvane
