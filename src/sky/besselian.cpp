#include "sky/besselian.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::sky {

Besselian BesselianFromPositions(const Vec3& sunAU, const Vec3& moonAU) {
    Besselian b;
    static_cast<TShadowElements&>(b) = ShadowElementsFromPositions(sunAU, moonAU);
    return b;
}

Besselian BesselianAt(const SkyEphemeris& eph, double tjdTT, double deltaTDays) {
    Besselian b = BesselianFromPositions(eph.SunXYZ(tjdTT), eph.MoonXYZ(tjdTT));
    b.t = tjdTT;
    b.sidereal = eph.SiderealDegrees(tjdTT - deltaTDays);
    return b;
}

void RebuildAxes(Besselian& b) {
    const double cd = std::cos(b.d);
    const double sd = std::sin(b.d);
    const double ca = std::cos(b.a);
    const double sa = std::sin(b.a);
    b.k = {cd * ca, cd * sa, sd};
    b.i = {-sa, ca, 0.0};
    b.j = {-sd * ca, -sd * sa, cd};
}

BesselianSeries::BesselianSeries(const SkyEphemeris& eph, double deltaTDays, double from, double to,
                                 double step)
    : eph_(eph), deltaT_(deltaTDays), from_(from - 2.0 * step), step_(step) {
    const auto n = static_cast<std::size_t>(std::ceil((to + 2.0 * step - from_) / step)) + 1;
    grid_.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        Besselian b = BesselianAt(eph, from_ + step * static_cast<double>(k), deltaTDays);
        if (k > 0) {
            // Keep the angles continuous for the interpolation.
            const Besselian& prev = grid_.back();
            b.a = prev.a + std::remainder(b.a - prev.a, 2.0 * std::numbers::pi);
            b.sidereal = prev.sidereal + std::remainder(b.sidereal - prev.sidereal, 360.0);
        }
        grid_.push_back(b);
    }
}

Besselian BesselianSeries::At(double t) const {
    const double u = (t - from_) / step_;
    if (u < 1.0 || u > static_cast<double>(grid_.size()) - 2.0) return BesselianAt(eph_, t, deltaT_);
    const auto k = static_cast<std::size_t>(u) - 1;
    const double s = u - static_cast<double>(k);  // in [1, 2): between the second and third node
    const double w0 = -(s - 1.0) * (s - 2.0) * (s - 3.0) / 6.0;
    const double w1 = s * (s - 2.0) * (s - 3.0) / 2.0;
    const double w2 = -s * (s - 1.0) * (s - 3.0) / 2.0;
    const double w3 = s * (s - 1.0) * (s - 2.0) / 6.0;
    const Besselian& b0 = grid_[k];
    const Besselian& b1 = grid_[k + 1];
    const Besselian& b2 = grid_[k + 2];
    const Besselian& b3 = grid_[k + 3];
    auto mix = [&](double Besselian::*field) {
        return w0 * b0.*field + w1 * b1.*field + w2 * b2.*field + w3 * b3.*field;
    };
    Besselian b;
    b.t = t;
    b.x = mix(&Besselian::x);
    b.y = mix(&Besselian::y);
    b.z = mix(&Besselian::z);
    b.d = mix(&Besselian::d);
    b.a = mix(&Besselian::a);
    b.l1 = mix(&Besselian::l1);
    b.l2 = mix(&Besselian::l2);
    b.tanf1 = mix(&Besselian::tanf1);
    b.tanf2 = mix(&Besselian::tanf2);
    b.sidereal = mix(&Besselian::sidereal);
    RebuildAxes(b);
    return b;
}

bool EarthPointOnAxis(const Besselian& b, double x, double y, Vec3& point, double& zeta) {
    return EarthPointOnLine(b, x, y, false, point, zeta);
}

}  // namespace corvane::sky
