#include "sky/lunar_visibility.hpp"

#include <cmath>
#include <numbers>

#include "sky/besselian.hpp"

namespace corvane::sky {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

struct MoonView {
    Vec3 moon{};  // geocentric, equatorial of date, Earth radii
    double sidereal = 0;
};

MoonView ViewAt(const SkyEphemeris& eph, double tjdTT, double deltaTDays) {
    const Vec3 m = eph.MoonXYZ(tjdTT);
    const double s = kAuKm / kEarthRadiusKm;
    return {{m[0] * s, m[1] * s, m[2] * s}, eph.SiderealDegrees(tjdTT - deltaTDays)};
}

double Altitude(const MoonView& v, const GeoPoint& g) {
    const Vec3 p = PointOf(g, v.sidereal);
    const double phi = g.lat * kDeg;
    const double lam = (g.lon + v.sidereal) * kDeg;
    const Vec3 up{std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam), std::sin(phi)};
    const Vec3 d{v.moon[0] - p[0], v.moon[1] - p[1], v.moon[2] - p[2]};
    return std::asin(Dot(up, d) / std::sqrt(Dot(d, d))) / kDeg;
}

// The place at an angular distance and azimuth from a centre (on the sphere: a parameter only,
// each place's altitude is computed on the ellipsoid).
GeoPoint Destination(const GeoPoint& c, double azimuthDeg, double distanceDeg) {
    const double lat1 = c.lat * kDeg;
    const double az = azimuthDeg * kDeg;
    const double r = distanceDeg * kDeg;
    const double lat = std::asin(std::sin(lat1) * std::cos(r) + std::cos(lat1) * std::sin(r) * std::cos(az));
    const double dlon =
        std::atan2(std::sin(az) * std::sin(r) * std::cos(lat1), std::cos(r) - std::sin(lat1) * std::sin(lat));
    return {lat / kDeg, WrapLongitude(c.lon + dlon / kDeg)};
}

LunarRegion RegionAt(const SkyEphemeris& eph, double tjdTT, double deltaTDays, LunarMoment moment) {
    const MoonView v = ViewAt(eph, tjdTT, deltaTDays);
    LunarRegion r;
    r.moment = moment;
    r.jdUT = tjdTT - deltaTDays;
    // The place whose vertical points at the Moon: geodetic latitude equal to its declination.
    r.subLunar = {std::asin(v.moon[2] / std::sqrt(Dot(v.moon, v.moon))) / kDeg,
                  WrapLongitude(std::atan2(v.moon[1], v.moon[0]) / kDeg - v.sidereal)};
    const double h0 = -kHorizonRefractionDeg;
    for (int k = 0; k < 360; ++k) {
        double lo = 80.0, hi = 95.0;
        for (int iteration = 0; iteration < 40; ++iteration) {
            const double mid = 0.5 * (lo + hi);
            (Altitude(v, Destination(r.subLunar, k, mid)) > h0 ? lo : hi) = mid;
        }
        r.horizon.push_back(Destination(r.subLunar, k, 0.5 * (lo + hi)));
    }
    int pole = 0;
    if (Altitude(v, {90.0, 0.0}) > h0)
        pole = 1;
    else if (Altitude(v, {-90.0, 0.0}) > h0)
        pole = -1;
    r.region = RingToPolygons(r.horizon, pole);
    return r;
}

}  // namespace

double MoonAltitude(const SkyEphemeris& eph, double tjdTT, double deltaTDays, const GeoPoint& place) {
    return Altitude(ViewAt(eph, tjdTT, deltaTDays), place);
}

LunarVisibility ComputeLunarVisibility(const SkyEphemeris& eph, double jdTT, double deltaTDays) {
    const SkyEphemeris::LunarContacts c = eph.LunarEclipseNear(jdTT - deltaTDays);
    LunarVisibility v;
    v.umbral = c.umbralBegin != 0.0 && c.umbralEnd != 0.0;
    const double begin = v.umbral ? c.umbralBegin : c.penumbralBegin;
    const double end = v.umbral ? c.umbralEnd : c.penumbralEnd;
    v.regions.push_back(RegionAt(eph, begin, deltaTDays, LunarMoment::Begin));
    // Greatest eclipse as the canon has it; the contacts from the library's search.
    v.regions.push_back(RegionAt(eph, jdTT, deltaTDays, LunarMoment::Greatest));
    v.regions.push_back(RegionAt(eph, end, deltaTDays, LunarMoment::End));
    return v;
}

}  // namespace corvane::sky
