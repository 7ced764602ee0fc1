#pragma once

#include "generator/eclipses/ephemeris.hpp"
#include "timecore/shadow_geometry.hpp"

// Instantaneous Besselian elements of a solar eclipse, computed from apparent geocentric equatorial
// positions of the Sun and the Moon. Lengths are in equatorial Earth radii.
namespace corvane::eclipses {

// The shadow's elements with the Sun's position (Earth radii), which the searches use.
struct TBesselian : TShadowElements {
    Vec3 sun{};
};

TBesselian BesselianFromPositions(const Vec3& sunAU, const Vec3& moonAU);
TBesselian BesselianAt(const SweSession& swe, double tjdTT);

// A point of the Earth's ellipsoid on the line (x, y, zeta) of the fundamental frame: the larger
// root, i.e. the sunward side; a ray that misses the Earth is taken at its closest approach.
Vec3 EarthPointOnAxis(const TBesselian& b, double x, double y, double& zeta);

// Geodetic latitude and east longitude (degrees) of an equatorial point for a sidereal time.
void GeodeticOf(const Vec3& p, double siderealDeg, double& latDeg, double& lonEastDeg);

}  // namespace corvane::eclipses
