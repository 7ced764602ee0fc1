#include <gtest/gtest.h>

#include <cmath>

#include "generator/eclipses/chebyshev_path.hpp"
#include "generator/eclipses/search.hpp"

namespace corvane::eclipses {
namespace {

// A polynomial of lower degree than the series comes back to rounding. A circular orbit of the
// Moon's size and period (60 Earth radii, 27.3 days) over a day at Julian dates of our era comes back
// to 1e-10 of its size, which the rounding of such dates (5e-10 d) allows, far below the library's
// own scatter of about 4e-9.
TEST(ChebyshevPath, ReproducesPolynomialsAndOrbits) {
    auto cubic = [](double u) { return Vec3{1.0 + 2.0 * u - 3.0 * u * u + 0.5 * u * u * u, -u * u, 7.0}; };
    const double w = 2.0 * 3.141592653589793 / 27.3;
    auto orbit = [w](double t) {
        const double u = t - 2451545.0;
        return Vec3{60.0 * std::cos(w * u), 60.0 * std::sin(w * u) * 0.9, 60.0 * std::sin(w * u) * 0.4};
    };
    const TChebyshevPath<9> cubicPath(cubic, -0.4, 0.4);
    const TChebyshevPath<9> orbitPath(orbit, 2451544.6, 2451545.4);
    for (double u = -0.4; u <= 0.4; u += 0.0173) {
        const Vec3 c = cubicPath.At(u), ce = cubic(u);
        const Vec3 o = orbitPath.At(2451545.0 + u), oe = orbit(2451545.0 + u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(c[i], ce[i], 1e-13) << "cubic, u " << u << " axis " << i;
            EXPECT_NEAR(o[i], oe[i], 60.0 * 1e-10) << "orbit, u " << u << " axis " << i;
        }
    }
    EXPECT_TRUE(orbitPath.Covers(2451544.6));
    EXPECT_TRUE(orbitPath.Covers(2451545.4));
    EXPECT_FALSE(orbitPath.Covers(2451545.41));
}

// A minimum whose last steps the function's own scatter decides (as the library's positions decide
// those of greatest eclipse): the screened search must take every step as the plain one does, with
// fewer calls of the function, whether the estimate reaches the whole interval or only part of it.
TEST(GoldenMinimumScreened, SameStepsAsThePlainSearchWithFewerCalls) {
    auto scatter = [](double t) { return 3e-9 * std::sin(7.3e6 * t); };
    int calls = 0;
    auto f = [&](double t) {
        ++calls;
        return (t - 0.3137) * (t - 0.3137) + scatter(t);
    };
    auto smooth = [](double t) { return (t - 0.3137) * (t - 0.3137); };
    auto leftHalfOnly = [&](double t) { return t < 0.31 ? smooth(t) : std::nan(""); };
    struct Case {
        const char* what;
        double a, b;
        bool partial;
    };
    for (const Case c : {Case{"whole interval", 0.29, 0.33, false}, Case{"left part", 0.29, 0.33, true},
                         Case{"minimum at the edge", 0.3137, 0.36, false}}) {
        calls = 0;
        const double plain = GoldenMinimum(f, c.a, c.b, 2e-7);
        const int plainCalls = calls;
        calls = 0;
        const double screened = c.partial ? GoldenMinimumScreened(f, leftHalfOnly, 3e-9, c.a, c.b, 2e-7)
                                          : GoldenMinimumScreened(f, smooth, 3e-9, c.a, c.b, 2e-7);
        EXPECT_EQ(plain, screened) << c.what;
        EXPECT_LT(calls, plainCalls) << c.what;
    }
    // An estimate outside its bound may step differently: the bound is what makes the steps equal.
    calls = 0;
    const double plain = GoldenMinimum(f, 0.29, 0.33, 2e-7);
    const double loose = GoldenMinimumScreened(f, smooth, 0.0, 0.29, 0.33, 2e-7);
    EXPECT_NE(plain, loose) << "the scatter decides the last steps of the plain search";
}

}  // namespace
}  // namespace corvane::eclipses
