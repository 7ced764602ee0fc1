#include "generator/eclipses/besselian.hpp"

#include <cmath>
#include <numbers>

namespace corvane::eclipses {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

}  // namespace

TBesselian BesselianFromPositions(const Vec3& sunAU, const Vec3& moonAU) {
    TBesselian b;
    static_cast<TShadowElements&>(b) = ShadowElementsFromPositions(sunAU, moonAU, &b.sun);
    return b;
}

TBesselian BesselianAt(const SweSession& swe, double tjdTT) {
    return BesselianFromPositions(SunXYZ(swe, tjdTT), MoonXYZ(swe, tjdTT));
}

Vec3 EarthPointOnAxis(const TBesselian& b, double x, double y, double& zeta) {
    Vec3 point{};
    EarthPointOnLine(b, x, y, true, point, zeta);
    return point;
}

void GeodeticOf(const Vec3& p, double siderealDeg, double& latDeg, double& lonEastDeg) {
    const double rxy = std::hypot(p[0], p[1]);
    const double omf = 1.0 - kEarthFlattening;
    latDeg = std::atan2(p[2], omf * omf * rxy) / kDeg;
    double lon = std::atan2(p[1], p[0]) / kDeg - siderealDeg;
    lon = std::fmod(lon, 360.0);
    if (lon <= -180.0) lon += 360.0;
    if (lon > 180.0) lon -= 360.0;
    lonEastDeg = lon;
}

}  // namespace corvane::eclipses
