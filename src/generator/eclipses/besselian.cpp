#include "generator/eclipses/besselian.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::eclipses {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

Vec3 Scale(const Vec3& v, double s) {
    return {v[0] * s, v[1] * s, v[2] * s};
}

}  // namespace

double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double TBesselian::Rho1() const {
    const double c = std::cos(d);
    return std::sqrt(1.0 - kEarthE2 * c * c);
}

TBesselian BesselianFromPositions(const Vec3& sunAU, const Vec3& moonAU) {
    const double toEr = kAuKm / kEarthRadiusKm;
    TBesselian b;
    b.sun = Scale(sunAU, toEr);
    const Vec3 moon = Scale(moonAU, toEr);
    const Vec3 sm{b.sun[0] - moon[0], b.sun[1] - moon[1], b.sun[2] - moon[2]};
    const double g = std::sqrt(Dot(sm, sm));
    b.k = Scale(sm, 1.0 / g);
    b.d = std::asin(b.k[2]);
    const double a = std::atan2(b.k[1], b.k[0]);
    b.i = {-std::sin(a), std::cos(a), 0.0};
    b.j = {-std::sin(b.d) * std::cos(a), -std::sin(b.d) * std::sin(a), std::cos(b.d)};
    b.x = Dot(moon, b.i);
    b.y = Dot(moon, b.j);
    b.z = Dot(moon, b.k);
    const double sunR = kSunRadiusKm / kEarthRadiusKm;
    const double sinf1 = (sunR + kMoonRadiusPenumbra) / g;
    const double sinf2 = (sunR - kMoonRadiusUmbra) / g;
    const double cosf1 = std::sqrt(1.0 - sinf1 * sinf1);
    const double cosf2 = std::sqrt(1.0 - sinf2 * sinf2);
    b.tanf1 = sinf1 / cosf1;
    b.tanf2 = sinf2 / cosf2;
    b.l1 = b.z * b.tanf1 + kMoonRadiusPenumbra / cosf1;
    b.l2 = b.z * b.tanf2 - kMoonRadiusUmbra / cosf2;
    return b;
}

TBesselian BesselianAt(const SweSession& swe, double tjdTT) {
    return BesselianFromPositions(SunXYZ(swe, tjdTT), MoonXYZ(swe, tjdTT));
}

Vec3 EarthPointOnAxis(const TBesselian& b, double x, double y, double& zeta) {
    // Points A + zeta*k with A = x*i + y*j on X^2 + Y^2 + Z^2/(1-f)^2 = 1.
    const Vec3 A{x * b.i[0] + y * b.j[0], x * b.i[1] + y * b.j[1], x * b.i[2] + y * b.j[2]};
    const double q = 1.0 / ((1.0 - kEarthFlattening) * (1.0 - kEarthFlattening));
    const double qa = b.k[0] * b.k[0] + b.k[1] * b.k[1] + q * b.k[2] * b.k[2];
    const double qb = 2.0 * (A[0] * b.k[0] + A[1] * b.k[1] + q * A[2] * b.k[2]);
    const double qc = A[0] * A[0] + A[1] * A[1] + q * A[2] * A[2] - 1.0;
    const double disc = std::max(0.0, qb * qb - 4.0 * qa * qc);
    zeta = (-qb + std::sqrt(disc)) / (2.0 * qa);
    return {A[0] + zeta * b.k[0], A[1] + zeta * b.k[1], A[2] + zeta * b.k[2]};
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
