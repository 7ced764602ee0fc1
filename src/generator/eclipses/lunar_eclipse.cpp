#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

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

double Norm(const Vec3& v) {
    return std::sqrt(Dot(v, v));
}

// The Moon against the Earth's shadow at one instant (angles in radians). The shadow axis is the
// anti-solar direction of the apparent Sun, as the canon takes it.
struct ShadowState {
    Vec3 moon{};            // Earth radii
    double separation = 0;  // angle between the Moon and the shadow axis
    double umbra = 0;       // Danjon: Earth's radius enlarged by 1 %
    double penumbra = 0;
    double moonRadius = 0;
};

// The equator of date is needed only for where the Moon stands; the angles and distances that
// decide the contacts are the same in the J2000 frame, which costs half as much.
enum class Frame { OfDate, J2000 };

ShadowState ShadowFrom(const Vec3& sunAU, const Vec3& moonAU) {
    const double toEr = kAuKm / kEarthRadiusKm;
    ShadowState s;
    s.moon = {moonAU[0] * toEr, moonAU[1] * toEr, moonAU[2] * toEr};
    const double rs = Norm(sunAU) * toEr;
    const double rm = Norm(s.moon);
    const double cosSep = -Dot(sunAU, moonAU) / (Norm(sunAU) * Norm(moonAU));
    s.separation = std::acos(std::clamp(cosSep, -1.0, 1.0));
    const double moonParallax = std::asin(1.0 / rm);
    const double sunParallax = std::asin(1.0 / rs);
    const double sunRadius = std::asin(kSunRadiusKm / kEarthRadiusKm / rs);
    s.umbra = 1.01 * moonParallax + sunParallax - sunRadius;
    s.penumbra = 1.01 * moonParallax + sunParallax + sunRadius;
    s.moonRadius = std::asin(kMoonRadiusLunar / rm);
    return s;
}

ShadowState ShadowAt(const SweSession& swe, double t, Frame frame = Frame::OfDate) {
    if (frame == Frame::OfDate) return ShadowFrom(SunXYZ(swe, t), MoonXYZ(swe, t));
    return ShadowFrom(swe.EquatorialXYZJ2000(t, generator::kSeSun),
                      swe.EquatorialXYZJ2000(t, generator::kSeMoon));
}

// The Sun and the Moon over the reach of the searches around an eclipse, interpolated: the search
// of greatest eclipse and those of the contacts ask for two hundred or more instants there. The
// positions are those of the equator of date; angles and distances are the same in the J2000 frame.
struct LunarPaths {
    static constexpr double kReach = 0.45;  // days: the golden search's 0.02 and the contacts' 0.4
    TChebyshevPath<9> sun;
    TChebyshevPath<9> moon;
    LunarPaths(const SweSession& swe, double t)
        : sun([&](double tt) { return SunXYZ(swe, tt); }, t - kReach, t + kReach),
          moon([&](double tt) { return MoonXYZ(swe, tt); }, t - kReach, t + kReach) {}
    // The interpolated state, or nothing outside the reach.
    std::optional<ShadowState> At(double t) const {
        if (!sun.Covers(t)) return std::nullopt;
        return ShadowFrom(sun.At(t), moon.At(t));
    }
};

// The library's positions scatter by about 4e-9 of their size from one instant to the next, and the
// interpolated angles stay within about that of theirs (largest over the canon: 3.5e-9 rad for the
// separation, 5.0e-9 rad for the contact functions). This bound (radians) holds them with room: an
// interpolated angle decides a step of a search only when it lies farther than twice the bound from
// the decision (a zero, or the other point of a comparison); closer, the library's positions decide,
// so that every step goes the way it goes with them.
constexpr double kInterpolationBound = 2.5e-8;

// Duration (seconds) of the phase during which separation < radius(state); none when it never begins.
template <class Radius>
std::optional<double> PhaseSeconds(const SweSession& swe, const LunarPaths& paths, double t,
                                   Radius&& radius) {
    auto f = [&](double tt) {
        if (const auto s = paths.At(tt)) {
            const double approx = s->separation - radius(*s);
            if (std::fabs(approx) > 2.0 * kInterpolationBound) return approx;
        }
        const ShadowState s = ShadowAt(swe, tt, Frame::J2000);
        return s.separation - radius(s);
    };
    if (f(t) >= 0.0) return std::nullopt;
    const auto begin =
        generator::FindSignChangeFrom(f, t, -1.0, 0.01, 0.4, 1e-7, generator::Refinement::Bisection);
    const auto end =
        generator::FindSignChangeFrom(f, t, 1.0, 0.01, 0.4, 1e-7, generator::Refinement::Bisection);
    if (!begin || !end) return std::nullopt;
    return (*end - *begin) * 86400.0;
}

}  // namespace

namespace {

std::optional<TFullMoonApproach> ClosestApproach(const SweSession& swe, long lunaNum, Frame frame,
                                                 double tolerance = 1e-6) {
    // Over a day or so the Moon moves almost uniformly across the shadow, so the squared separation
    // is a parabola in time: three samples give the closest approach and its distance.
    const double tm = kLunation0 + kSynodicMonth * (static_cast<double>(lunaNum) + 0.5);
    const double h = 0.7;
    const ShadowState a = ShadowAt(swe, tm - h, frame);
    const ShadowState b = ShadowAt(swe, tm, frame);
    const ShadowState c = ShadowAt(swe, tm + h, frame);
    const double ya = a.separation * a.separation;
    const double yb = b.separation * b.separation;
    const double yc = c.separation * c.separation;
    const double curvature = (ya - 2.0 * yb + yc) / (h * h);
    if (curvature <= 0.0) return std::nullopt;
    const double slope = (yc - ya) / (2.0 * h);
    const double offset = std::clamp(-slope / curvature, -1.2, 1.2);
    const double closest2 = yb - 0.5 * slope * slope / curvature;
    // Half a degree of slack covers the curvature of the Moon's path.
    const double reach = b.penumbra + b.moonRadius + 0.5 * kDeg;
    if (closest2 > reach * reach) return std::nullopt;
    auto separation = [&](double tt) { return ShadowAt(swe, tt, frame).separation; };
    const double t = GoldenMinimum(separation, tm + offset - 0.15, tm + offset + 0.15, tolerance);
    const ShadowState s = ShadowAt(swe, t, frame);
    return TFullMoonApproach{t, (s.penumbra + s.moonRadius - s.separation) / (2.0 * s.moonRadius)};
}

}  // namespace

std::optional<TFullMoonApproach> LunarClosestApproach(const SweSession& swe, long lunaNum, double tolerance) {
    return ClosestApproach(swe, lunaNum, Frame::J2000, tolerance);
}

std::optional<double> LunarGreatestEclipseNear(const SweSession& swe, long lunaNum) {
    const auto approach = ClosestApproach(swe, lunaNum, Frame::J2000);
    if (!approach || approach->penumbralMag <= 0.0) return std::nullopt;
    // The instant starts the eclipse's own search: taken in the frame of date, as it always was,
    // so that the eclipse comes out the same to the last bit.
    const auto exact = ClosestApproach(swe, lunaNum, Frame::OfDate);
    if (!exact || exact->penumbralMag <= 0.0) return std::nullopt;
    return exact->jd;
}

TLunarEclipseRow ComputeLunarEclipse(const SweSession& swe, double searchTT) {
    const LunarPaths paths(swe, searchTT);
    auto separation = [&](double tt) { return ShadowAt(swe, tt).separation; };
    auto estimate = [&](double tt) {
        const auto s = paths.At(tt);
        return s ? s->separation : std::numeric_limits<double>::quiet_NaN();
    };
    const double t = GoldenMinimumScreened(separation, estimate, kInterpolationBound, searchTT - 0.02,
                                           searchTT + 0.02, 2e-7);
    const ShadowState s = ShadowAt(swe, t);
    const double dt = swe.DeltaTDaysForTT(t);

    TLunarEclipseRow row;
    row.JD = t;
    row.deltaT = std::lround(dt * 86400.0);
    row.LunaNum = LunarLunaNum(t);
    row.SarosNum = LunarSarosNum(row.LunaNum);

    // Gamma: the Moon's distance from the shadow axis in Earth radii, north positive.
    const Vec3 sun = SunXYZ(swe, t);
    const double sn = Norm(sun);
    const Vec3 axis{-sun[0] / sn, -sun[1] / sn, -sun[2] / sn};
    const double along = Dot(s.moon, axis);
    const Vec3 offset{s.moon[0] - along * axis[0], s.moon[1] - along * axis[1], s.moon[2] - along * axis[2]};
    row.gamma = (offset[2] < 0.0 ? -1.0 : 1.0) * Norm(offset);

    row.umbralMag = (s.umbra + s.moonRadius - s.separation) / (2.0 * s.moonRadius);
    row.penumbralMag = (s.penumbra + s.moonRadius - s.separation) / (2.0 * s.moonRadius);
    row.EclType = LunarTypeCode(row.umbralMag, row.penumbralMag, row.gamma);

    const auto pen =
        PhaseSeconds(swe, paths, t, [](const ShadowState& x) { return x.penumbra + x.moonRadius; });
    const auto par = PhaseSeconds(swe, paths, t, [](const ShadowState& x) { return x.umbra + x.moonRadius; });
    const auto tot = PhaseSeconds(swe, paths, t, [](const ShadowState& x) { return x.umbra - x.moonRadius; });
    if (pen) row.DurationPen = FormatPhaseDuration(*pen);
    if (par) row.DurationPar = FormatPhaseDuration(*par);
    if (tot) row.DurationTot = FormatPhaseDuration(*tot);

    // Where the Moon stands in the zenith.
    const double rm = Norm(s.moon);
    const double dec = std::asin(s.moon[2] / rm) / kDeg;
    const double ra = std::atan2(s.moon[1], s.moon[0]) / kDeg;
    double lonWest = std::fmod(swe.SiderealDegrees(t - dt) - ra, 360.0);
    if (lonWest <= -180.0) lonWest += 360.0;
    if (lonWest > 180.0) lonWest -= 360.0;
    row.Latitude = static_cast<int>(std::lround(dec * kStoredLunarGeoScale));
    row.Longitude = static_cast<int>(std::lround(lonWest * kStoredLunarGeoScale));

    row.Gamma = std::lround(row.gamma * kStoredEclipseScale);
    row.MagPen = std::lround(row.penumbralMag * kStoredEclipseScale);
    row.MagUmbra = std::lround(row.umbralMag * kStoredEclipseScale);
    return row;
}

}  // namespace corvane::eclipses
