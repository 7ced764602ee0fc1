#pragma once

#include <vector>

#include "sky/geo.hpp"
#include "sky/sky_ephemeris.hpp"
#include "timecore/shadow_geometry.hpp"

// Instantaneous Besselian elements of a solar eclipse from apparent geocentric equatorial positions
// of the Sun and the Moon; lengths in equatorial Earth radii. They are the generator's own (the
// time core's shadow geometry, with the canon's lunar radii), so that a path drawn here meets the
// table's greatest eclipse and path width.
namespace corvane::sky {

// The shadow's elements with their instant and the sidereal time at it.
struct Besselian : TShadowElements {
    double t = 0;         // instant, TT
    double sidereal = 0;  // Greenwich apparent sidereal time at t, degrees
};

Besselian BesselianFromPositions(const Vec3& sunAU, const Vec3& moonAU);

// Elements at an instant in TT; deltaTDays converts to UT for the sidereal time.
Besselian BesselianAt(const SkyEphemeris& eph, double tjdTT, double deltaTDays);

// Elements rebuilt from their scalar values (x, y, z, d, a, cone constants, sidereal time).
void RebuildAxes(Besselian& b);

// Elements computed at the steps of a grid and interpolated between them (four-point Lagrange):
// the elements change so smoothly that a one-minute grid keeps them to far below a metre, at a
// small part of the cost of two ephemeris positions for every instant a path needs.
class BesselianSeries {
  public:
    BesselianSeries(const SkyEphemeris& eph, double deltaTDays, double from, double to, double step);
    Besselian At(double tjdTT) const;
    double From() const { return from_; }
    double To() const { return from_ + step_ * static_cast<double>(grid_.size() - 1); }

  private:
    const SkyEphemeris& eph_;
    double deltaT_;
    double from_, step_;
    std::vector<Besselian> grid_;
};

// The sunward point of the ellipsoid on the line (x, y) + zeta*k, or false when the line misses.
bool EarthPointOnAxis(const Besselian& b, double x, double y, Vec3& point, double& zeta);

}  // namespace corvane::sky
