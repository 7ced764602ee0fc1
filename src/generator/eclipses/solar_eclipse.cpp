#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "generator/eclipses/besselian.hpp"
#include "generator/eclipses/chebyshev_path.hpp"
#include "generator/eclipses/eclipse_canon.hpp"
#include "generator/eclipses/eclipse_rules.hpp"
#include "generator/eclipses/search.hpp"
#include "generator/root_search.hpp"
#include "timecore/stored_scalings.hpp"

namespace corvane::eclipses {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// Rotation of the Earth in degrees per day of UT (sidereal).
constexpr double kSiderealRate = 360.98564736629;

Vec3 RotateZ(const Vec3& p, double angleDeg) {
    const double c = std::cos(angleDeg * kDeg);
    const double s = std::sin(angleDeg * kDeg);
    return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
}

Vec3 Normalised(const Vec3& v) {
    const double n = std::sqrt(Dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}

// Local east and north unit vectors and the geodetic normal at a point of the ellipsoid.
struct LocalFrame {
    Vec3 east, north, up;
};

LocalFrame FrameAt(const Vec3& p) {
    const double lon = std::atan2(p[1], p[0]);
    const double omf = 1.0 - kEarthFlattening;
    const double lat = std::atan2(p[2], omf * omf * std::hypot(p[0], p[1]));
    LocalFrame f;
    f.east = {-std::sin(lon), std::cos(lon), 0.0};
    f.north = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    f.up = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    return f;
}

// The ground point carried along by the Earth's rotation from t0 to t (days).
Vec3 GroundAt(const Vec3& p0, double t0, double t) {
    return RotateZ(p0, (t - t0) * kSiderealRate);
}

// The Sun and the Moon (equator of date) over the reach of the searches around an eclipse,
// interpolated: the search of greatest eclipse, the ends of the central line and the central
// duration ask for a hundred or more instants there. An interpolated value decides a step of a
// search only when it is farther from the decision than it can be from the library's value; closer,
// the library's positions decide, so that every step goes the way it goes with them.
class SolarPaths {
  public:
    static constexpr double kReach = 0.32;  // days: the golden search's 0.01 and the ends' 0.3
    // The library's positions scatter by about 4e-9 of their size from one instant to the next. Over
    // the canon the interpolated squared axis distances stay within 7.8e-8 Earth radii squared of its
    // values and the margins within 2.6e-7 Earth radii: this bound holds them with room.
    static constexpr double kBound = 1e-6;

    SolarPaths(const SweSession& swe, double t)
        : swe_(swe),
          sun_([&](double tt) { return SunXYZ(swe, tt); }, t - kReach, t + kReach),
          moon_([&](double tt) { return MoonXYZ(swe, tt); }, t - kReach, t + kReach) {}

    std::optional<TBesselian> At(double t) const {
        if (!sun_.Covers(t)) return std::nullopt;
        return BesselianFromPositions(sun_.At(t), moon_.At(t));
    }

    // Margin(b) of the Besselian elements at t, from the paths when that is far enough from zero.
    template <class Margin>
    double Decide(double t, Margin&& margin) const {
        if (const auto b = At(t)) {
            const double approx = margin(*b);
            if (std::fabs(approx) > 2.0 * kBound) return approx;
        }
        return margin(BesselianAt(swe_, t));
    }

  private:
    const SweSession& swe_;
    TChebyshevPath<9> sun_;
    TChebyshevPath<9> moon_;
};

// Signed distance of a ground observer from the umbral edge: negative inside the umbra.
double UmbraMargin(const SolarPaths& paths, const Vec3& ground0, double t0, double t) {
    const Vec3 p = GroundAt(ground0, t0, t);
    return paths.Decide(t, [&](const TBesselian& b) {
        const double xi = Dot(p, b.i);
        const double eta = Dot(p, b.j);
        const double zeta = Dot(p, b.k);
        const double umbra = b.l2 - zeta * b.tanf2;
        return std::hypot(b.x - xi, b.y - eta) - std::fabs(umbra);
    });
}

// Scaled distance of the shadow axis from the Earth's centre minus 1: negative while central.
double AxisMargin(const SolarPaths& paths, double t) {
    return paths.Decide(t, [](const TBesselian& b) {
        const double y1 = b.y / b.Rho1();
        return std::sqrt(b.x * b.x + y1 * y1) - 1.0;
    });
}

// Width of the central path (km) at the ground point p of the centre line, from the limit lines
// linearised about that point: the shadow moves along v relative to the ground; a ground step moves
// the observer's projection by A*step, and the limits lie |L2| away across v.
double PathWidthKm(const SweSession& swe, const Vec3& p, double t, double umbra) {
    const double h = 60.0 / 86400.0;
    auto relative = [&](double tt) {
        const TBesselian b = BesselianAt(swe, tt);
        const Vec3 g = GroundAt(p, t, tt);
        return std::pair<double, double>{b.x - Dot(g, b.i), b.y - Dot(g, b.j)};
    };
    const auto [xp, yp] = relative(t + h);
    const auto [xm, ym] = relative(t - h);
    const double vx = xp - xm;
    const double vy = yp - ym;
    const double vn = std::hypot(vx, vy);
    const double px = -vy / vn;
    const double py = vx / vn;
    const TBesselian b = BesselianAt(swe, t);
    const LocalFrame f = FrameAt(p);
    const double ge = px * Dot(f.east, b.i) + py * Dot(f.east, b.j);
    const double gn = px * Dot(f.north, b.i) + py * Dot(f.north, b.j);
    return 2.0 * std::fabs(umbra) * kEarthRadiusKm / std::hypot(ge, gn);
}

}  // namespace

std::optional<double> SolarPenumbraClearance(const SweSession& swe, long lunaNum) {
    const double k = static_cast<double>(lunaNum);
    if (std::fabs(MeanSyzygyNodeSine(k)) > kEclipseNodeSineLimit) return std::nullopt;
    // The axis's distance from the Earth's centre and the penumbra's radius do not depend on the
    // frame, so the J2000 equator serves. Near the New Moon the Moon crosses the fundamental plane
    // almost uniformly: the squared distance is a parabola in time, three samples place its least
    // value, and a short golden-section search refines it.
    auto at = [&](double t) {
        return BesselianFromPositions(swe.EquatorialXYZJ2000(t, generator::kSeSun),
                                      swe.EquatorialXYZJ2000(t, generator::kSeMoon));
    };
    auto distance2 = [&](double t) {
        const TBesselian b = at(t);
        return b.x * b.x + b.y * b.y;
    };
    const double tm = kLunation0 + kSynodicMonth * k;
    const double h = 0.7;
    const double ya = distance2(tm - h);
    const double yb = distance2(tm);
    const double yc = distance2(tm + h);
    const double curvature = (ya - 2.0 * yb + yc) / (h * h);
    const double slope = (yc - ya) / (2.0 * h);
    const double offset = curvature > 0.0 ? std::clamp(-slope / curvature, -1.2, 1.2) : 0.0;
    const double t = GoldenMinimum(distance2, tm + offset - 0.15, tm + offset + 0.15, 1e-5);
    const TBesselian b = at(t);
    return std::hypot(b.x, b.y) - b.l1;
}

TSolarEclipseRow ComputeSolarEclipse(const SweSession& swe, double searchTT) {
    // Greatest eclipse: the shadow axis closest to the Earth's centre.
    auto axisDistance2 = [&](double t) {
        const TBesselian b = BesselianAt(swe, t);
        return b.x * b.x + b.y * b.y;
    };
    const SolarPaths paths(swe, searchTT);
    auto estimate = [&](double tt) {
        const auto b = paths.At(tt);
        return b ? b->x * b->x + b->y * b->y : std::numeric_limits<double>::quiet_NaN();
    };
    const double t = GoldenMinimumScreened(axisDistance2, estimate, SolarPaths::kBound, searchTT - 0.01,
                                           searchTT + 0.01, 2e-7);
    const TBesselian b = BesselianAt(swe, t);
    const double dt = swe.DeltaTDaysForTT(t);
    const double sidereal = swe.SiderealDegrees(t - dt);

    TSolarEclipseRow row;
    row.JD = t;
    row.deltaT = std::lround(dt * 86400.0);
    row.LunaNum = SolarLunaNum(t);
    row.SarosNum = SolarSarosNum(row.LunaNum);
    row.gamma = (b.y < 0.0 ? -1.0 : 1.0) * std::hypot(b.x, b.y);

    const double rho1 = b.Rho1();
    const TEllipseDistance limb = DistanceToEllipse(b.x, b.y, rho1);
    TSolarTypeInput type;
    type.central = limb.inside;
    type.umbraAtLimb = b.l2;
    type.limbDistance = limb.distance;
    type.y = b.y;

    double zeta = 0.0;
    Vec3 ground{};
    if (type.central) {
        ground = EarthPointOnAxis(b, b.x, b.y, zeta);
        const double umbra = b.l2 - zeta * b.tanf2;
        const double penumbra = b.l1 - zeta * b.tanf1;
        type.umbraAtAxis = umbra;
        row.magnitude = (penumbra - umbra) / (penumbra + umbra);
        if (umbra < 0.0) {
            // The ends of the central line, where the axis grazes the Earth: annular there makes a hybrid.
            auto margin = [&](double tt) { return AxisMargin(paths, tt); };
            const auto begin = generator::FindSignChangeFrom(margin, t, -1.0, 0.01, 0.3, 1e-6,
                                                             generator::Refinement::Bisection);
            const auto end = generator::FindSignChangeFrom(margin, t, 1.0, 0.01, 0.3, 1e-6,
                                                           generator::Refinement::Bisection);
            if (begin) type.umbraAtBegin = BesselianAt(swe, *begin).l2;
            if (end) type.umbraAtEnd = BesselianAt(swe, *end).l2;
        }
    } else {
        ground = EarthPointOnAxis(b, limb.nearestX, limb.nearestY, zeta);
        row.magnitude = (b.l1 - limb.distance) / (b.l1 + b.l2);
    }
    row.EclType = SolarTypeCode(type);

    double lat = 0.0;
    double lonEast = 0.0;
    GeodeticOf(ground, sidereal, lat, lonEast);
    row.Latitude = static_cast<int>(std::lround(lat * kStoredSolarGeoScale));
    row.Longitude = static_cast<int>(std::lround(-lonEast * kStoredSolarGeoScale));

    const LocalFrame frame = FrameAt(ground);
    const Vec3 toSun = Normalised({b.sun[0] - ground[0], b.sun[1] - ground[1], b.sun[2] - ground[2]});
    const double alt = std::asin(std::clamp(Dot(toSun, frame.up), -1.0, 1.0)) / kDeg;
    double az = std::atan2(Dot(toSun, frame.east), Dot(toSun, frame.north)) / kDeg;
    if (az < 0.0) az += 360.0;
    row.SunAlt = static_cast<int>(std::lround(alt));
    row.SunAz = static_cast<int>(std::lround(az)) % 360;

    const char base = row.EclType[0];
    if (base != 'P') {
        const bool bothLimits = row.EclType.size() == 1 || row.EclType[1] == '2' || row.EclType[1] == '3';
        if (type.central && bothLimits) {
            row.PathWidth = std::to_string(std::lround(PathWidthKm(swe, ground, t, type.umbraAtAxis)));
        }
        auto margin = [&](double tt) { return UmbraMargin(paths, ground, t, tt); };
        if (!type.central) {
            // The umbra only grazes the Earth's limb: the canon gives no central duration, only "-".
            row.CentralDur.emplace(1, '-');
        } else if (margin(t) < 0.0) {
            const auto c2 = generator::FindSignChangeFrom(margin, t, -1.0, 0.002, 0.05, 1e-7,
                                                          generator::Refinement::Bisection);
            const auto c3 = generator::FindSignChangeFrom(margin, t, 1.0, 0.002, 0.05, 1e-7,
                                                          generator::Refinement::Bisection);
            if (c2 && c3) row.CentralDur = FormatCentralDuration((*c3 - *c2) * 86400.0);
        }
    }
    row.Gamma = std::lround(row.gamma * kStoredEclipseScale);
    row.Mag = std::lround(row.magnitude * kStoredEclipseScale);
    return row;
}

}  // namespace corvane::eclipses
