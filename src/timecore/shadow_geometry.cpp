#include "timecore/shadow_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

TVec3 Scale(const TVec3& v, double s) {
    return {v[0] * s, v[1] * s, v[2] * s};
}

}  // namespace

double Dot(const TVec3& a, const TVec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double TShadowElements::Rho1() const {
    const double c = std::cos(d);
    return std::sqrt(1.0 - kEarthE2 * c * c);
}

TShadowElements ShadowElementsFromPositions(const TVec3& sunAU, const TVec3& moonAU, TVec3* sunEr) {
    const double toEr = kAuKm / kEarthRadiusKm;
    TShadowElements b;
    const TVec3 sun = Scale(sunAU, toEr);
    if (sunEr != nullptr) *sunEr = sun;
    const TVec3 moon = Scale(moonAU, toEr);
    const TVec3 sm{sun[0] - moon[0], sun[1] - moon[1], sun[2] - moon[2]};
    const double g = std::sqrt(Dot(sm, sm));
    b.k = Scale(sm, 1.0 / g);
    b.d = std::asin(b.k[2]);
    const double a = std::atan2(b.k[1], b.k[0]);
    b.a = a;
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

bool EarthPointOnLine(const TShadowElements& b, double x, double y, bool closestWhenMissed, TVec3& point,
                      double& zeta) {
    // Points A + zeta*k with A = x*i + y*j on X^2 + Y^2 + Z^2/(1-f)^2 = 1.
    const TVec3 A{x * b.i[0] + y * b.j[0], x * b.i[1] + y * b.j[1], x * b.i[2] + y * b.j[2]};
    const double q = 1.0 / ((1.0 - kEarthFlattening) * (1.0 - kEarthFlattening));
    const double qa = b.k[0] * b.k[0] + b.k[1] * b.k[1] + q * b.k[2] * b.k[2];
    const double qb = 2.0 * (A[0] * b.k[0] + A[1] * b.k[1] + q * A[2] * b.k[2]);
    const double qc = A[0] * A[0] + A[1] * A[1] + q * A[2] * A[2] - 1.0;
    double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0) {
        if (!closestWhenMissed) return false;
        disc = 0.0;
    }
    zeta = (-qb + std::sqrt(disc)) / (2.0 * qa);
    point = {A[0] + zeta * b.k[0], A[1] + zeta * b.k[1], A[2] + zeta * b.k[2]};
    return true;
}

}  // namespace corvane
