// The generic event search on functions with known roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "generator/root_search.hpp"

namespace corvane::generator {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(RootSearch, WrapAndNormalise) {
    struct Case {
        double in, wrapped, norm;
    } cases[] = {{0, 0, 0},        {180, 180, 180},   {-180, 180, 180},       {190, -170, 190},
                 {-190, 170, 170}, {720.5, 0.5, 0.5}, {-0.25, -0.25, 359.75}, {359.9999, -0.0001, 359.9999}};
    for (const auto& c : cases) {
        EXPECT_NEAR(WrapDegrees(c.in), c.wrapped, 1e-9) << c.in;
        EXPECT_NEAR(Norm360(c.in), c.norm, 1e-9) << c.in;
    }
}

TEST(RootSearch, LinearAngleFindsZerosButNotWraps) {
    // f = wrap(10 t): zero at t = 36 k, the +-180 jump at t = 18 + 36 k must not count.
    int calls = 0;
    const EventFunction fn = [&](double t) {
        ++calls;
        return FnValue{WrapDegrees(10.0 * t), 10.0};
    };
    const auto roots = FindRoots(fn, 1.0, 150.0, ScanSettings{12.0, 1.0, 1e-10});
    ASSERT_EQ(roots.size(), 4u);
    for (std::size_t i = 0; i < roots.size(); ++i)
        EXPECT_NEAR(roots[i], 36.0 * static_cast<double>(i + 1), 1e-9);
    // Far from the roots the steps are long: far fewer calls than a 1-day scan's 150.
    EXPECT_LT(calls, 100);
}

TEST(RootSearch, SineRootsToTolerance) {
    // f = 40 sin(2 pi t / 50) + 10: roots where sin = -1/4.
    const double p = 50.0, a = 40.0, c = 10.0;
    const EventFunction fn = [&](double t) {
        return FnValue{a * std::sin(2 * kPi * t / p) + c, a * 2 * kPi / p * std::cos(2 * kPi * t / p)};
    };
    const auto roots = FindRoots(fn, 0.0, 200.0, ScanSettings{a * 2 * kPi / p * 1.2, 1.0, 1e-9});
    const double s = std::asin(-c / a) * p / (2 * kPi);  // negative: first root in the previous period
    std::vector<double> expected;
    for (int k = 0; k < 5; ++k) {
        for (double r : {p / 2 - s + k * p, s + (k + 1) * p}) {
            if (r >= 0 && r <= 200) expected.push_back(r);
        }
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(roots.size(), expected.size());
    for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], expected[i], 1e-8) << i;
}

TEST(RootSearch, TangentialDoubleRootInsideOneStep) {
    // f rises above zero for only 0.2 d around t = 10.3: both ends of the step are negative, the
    // extremum test must find the pair. With a larger offset f stays negative: no roots.
    struct Case {
        double offset;  // height of the maximum above zero
        std::size_t roots;
    } cases[] = {{1e-4, 2u}, {-1e-4, 0u}};
    for (const auto& c : cases) {
        const double w = 2.0;  // curvature
        const EventFunction fn = [&](double t) {
            const double x = t - 10.3;
            return FnValue{c.offset - w * x * x, -2 * w * x};
        };
        const auto roots = FindRoots(fn, 0.0, 20.0, ScanSettings{100.0, 1.0, 1e-12});
        ASSERT_EQ(roots.size(), c.roots) << c.offset;
        if (c.roots == 2) {
            const double half = std::sqrt(c.offset / w);
            EXPECT_NEAR(roots[0], 10.3 - half, 1e-9);
            EXPECT_NEAR(roots[1], 10.3 + half, 1e-9);
        }
    }
}

TEST(RootSearch, RootOnGridPointCountedOnce) {
    // Unit steps from t = 3 land exactly on t = 5 where f = 0.
    const EventFunction fn = [](double t) { return FnValue{t - 5.0, 1.0}; };
    const auto roots = FindRoots(fn, 3.0, 10.0, ScanSettings{100.0, 1.0, 1e-10});
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NEAR(roots[0], 5.0, 1e-12);
}

TEST(RootSearch, BrentAndRefineConverge) {
    const ScalarFunction cubic = [](double x) { return x * x * x - 2 * x - 5; };  // root 2.0945514815423265
    EXPECT_NEAR(BrentZero(cubic, 2, cubic(2), 3, cubic(3), 1e-12), 2.0945514815423265, 1e-11);
    const EventFunction fn = [](double x) { return FnValue{x * x * x - 2 * x - 5, 3 * x * x - 2}; };
    EXPECT_NEAR(RefineRoot(fn, 2, fn(2).f, 3, fn(3).f, 1e-12), 2.0945514815423265, 1e-11);
    // A flat derivative falls back to bisection and still converges.
    const EventFunction flat = [](double x) { return FnValue{x > 1 ? 1.0 : -1.0, 0.0}; };
    EXPECT_NEAR(RefineRoot(flat, 0, -1, 3, 1, 1e-9), 1.0, 1e-8);
}

TEST(RootSearch, SignChangeNearAnchorTakesTheRequestedDirection) {
    // g = sin(t): falling zero at pi, rising zeros at 0 and 2 pi.
    const ScalarFunction g = [](double t) { return std::sin(t); };
    auto rising = FindSignChangeNear(g, 2.8, 0.5, 5.0, true, 1e-10);
    ASSERT_TRUE(rising);
    EXPECT_NEAR(*rising, 0.0, 1e-9);
    auto falling = FindSignChangeNear(g, 2.8, 0.5, 5.0, false, 1e-10);
    ASSERT_TRUE(falling);
    EXPECT_NEAR(*falling, kPi, 1e-9);
    EXPECT_FALSE(FindSignChangeNear(g, 2.8, 0.5, 0.2, true, 1e-10));
    auto back = FindSignChangeFrom(g, 2.0, -1.0, 0.7, 3.0, 1e-10);
    ASSERT_TRUE(back);
    EXPECT_NEAR(*back, 0.0, 1e-9);
    EXPECT_FALSE(FindSignChangeFrom(g, 0.5, +1.0, 0.7, 2.0, 1e-10));
}

// A finder that cannot vouch for a root says so (with the instant) instead of returning its last
// estimate: a bracket without a sign change, or a tolerance that the cap of steps cannot reach.
TEST(RootSearch, FindersReportWhatTheyCannotFind) {
    const ScalarFunction noRoot = [](double x) { return x * x + 1; };
    const EventFunction noRootFn = [](double x) { return FnValue{x * x + 1, 2 * x}; };
    EXPECT_THROW(BrentZero(noRoot, -1, 2, 1, 2, 1e-9), RootSearchFailure);
    EXPECT_THROW(RefineRoot(noRootFn, -1, 2, 1, 2, 1e-9), RootSearchFailure);

    // A jump near J2000: a tolerance of 0 is never reached, since the bracket cannot shrink below
    // the spacing of doubles there.
    constexpr double kJ2000 = 2451545.0;
    const ScalarFunction jump = [](double t) { return t < kJ2000 + 0.3 ? -1.0 : 1.0; };
    const EventFunction jumpFn = [&jump](double t) { return FnValue{jump(t), 0.0}; };
    EXPECT_THROW(Bisect(jump, kJ2000, -1.0, kJ2000 + 1.0, 0.0), RootSearchFailure);
    EXPECT_THROW(RefineRoot(jumpFn, kJ2000, -1.0, kJ2000 + 1.0, 1.0, 0.0), RootSearchFailure);
    EXPECT_THROW(FindSignChangeFrom(jump, kJ2000, 1.0, 0.01, 0.5, 0.0, Refinement::Bisection),
                 RootSearchFailure);
    // Brent's own precision term ends a search near J2000; near 0 it does not.
    const ScalarFunction jumpAtZero = [](double t) { return t < 0 ? -1.0 : 1.0; };
    EXPECT_THROW(BrentZero(jumpAtZero, -1.0, -1.0, 2.0, 1.0, 0.0), RootSearchFailure);
    try {
        Bisect(jump, kJ2000, -1.0, kJ2000 + 1.0, 0.0);
    } catch (const RootSearchFailure& e) {
        const std::string what = e.what();
        EXPECT_NEAR(e.Instant(), kJ2000 + 0.3, 1e-6);
        EXPECT_NE(what.find("JD 2451545.30000 (2000-01-01 TT)"), std::string::npos) << what;
        EXPECT_NE(what.find("bisection did not converge within 200 steps"), std::string::npos) << what;
    }

    // With a reachable tolerance the same searches succeed.
    EXPECT_NEAR(Bisect(jump, kJ2000, -1.0, kJ2000 + 1.0, 1e-7), kJ2000 + 0.3, 1e-7);
    const auto found = FindSignChangeFrom(jump, kJ2000, 1.0, 0.01, 0.5, 1e-7, Refinement::Bisection);
    ASSERT_TRUE(found);
    EXPECT_NEAR(*found, kJ2000 + 0.3, 1e-7);
}

// The eclipse contacts (bisection) and the stations (Brent) come from the same scan.
TEST(RootSearch, SignChangeFromRefinesEitherWay) {
    const ScalarFunction g = [](double t) { return std::cos(t); };  // zeros at pi/2, 3 pi/2, ...
    for (const Refinement how : {Refinement::Brent, Refinement::Bisection}) {
        const auto later = FindSignChangeFrom(g, 0.0, 1.0, 0.1, 3.0, 1e-10, how);
        ASSERT_TRUE(later);
        EXPECT_NEAR(*later, kPi / 2, 1e-9);
        const auto earlier = FindSignChangeFrom(g, 6.0, -1.0, 0.1, 3.0, 1e-10, how);
        ASSERT_TRUE(earlier);
        EXPECT_NEAR(*earlier, 3 * kPi / 2, 1e-9);
        EXPECT_FALSE(FindSignChangeFrom(g, 2.0, 1.0, 0.1, 2.5, 1e-10, how)) << "3 pi/2 lies beyond the reach";
    }
}

TEST(RootSearch, ScanViaCheapStandInGivesThePlainScansZeroBitForBit) {
    // exact: a slightly wavy line with its zero near 10.3; cheap: the same shifted by up to 0.05 d,
    // so that its zero can fall into the neighbouring 1-day interval of the grid (zeros near a grid
    // point). Whatever the anchor and direction, the zero must be the plain scan's to the last bit,
    // with far fewer calls of exact.
    const double zeros[] = {10.3, 11.401, 11.399, 8.02};
    for (const double zero : zeros) {
        for (const double shift : {-0.05, 0.05}) {
            for (const double direction : {1.0, -1.0}) {
                const double anchor = direction > 0 ? 0.4 : 20.4;
                int exactCalls = 0;
                const ScalarFunction exact = [&](double t) {
                    ++exactCalls;
                    return (t - zero) * (1.0 + 0.1 * std::sin(t));
                };
                const ScalarFunction cheap = [&](double t) {
                    return (t - zero - shift) * (1.0 + 0.1 * std::sin(t));
                };
                const auto plain = FindSignChangeFrom(exact, anchor, direction, 1.0, 30.0, 1e-9);
                const int plainCalls = exactCalls;
                exactCalls = 0;
                const auto via = FindSignChangeFromVia(exact, cheap, anchor, direction, 1.0, 30.0, 1e-9);
                ASSERT_TRUE(plain && via);
                EXPECT_EQ(*plain, *via)
                    << "zero " << zero << " shift " << shift << " direction " << direction;
                EXPECT_LT(exactCalls, plainCalls) << zero;
            }
        }
    }
}

TEST(RootSearch, AccelerationBoundKeepsEveryRootWithLongerSteps) {
    // A difference of longitudes that swings back and forth (retrograde loops) while drifting:
    // f = wrap(40 sin(t / 8) + 1.5 t + c), |f''| <= 40 / 64. Its tangential near-misses and its
    // roots must be found alike with and without the bound; the bound must save calls.
    for (const double c : {0.0, 17.0, -93.0, 151.0}) {
        int calls = 0;
        const EventFunction fn = [&](double t) {
            ++calls;
            return FnValue{WrapDegrees(40.0 * std::sin(t / 8.0) + 1.5 * t + c),
                           5.0 * std::cos(t / 8.0) + 1.5};
        };
        ScanSettings plain{6.6, 0.5, 1e-10};
        const auto expected = FindRoots(fn, 0.0, 2000.0, plain);
        const int plainCalls = calls;
        calls = 0;
        ScanSettings bounded = plain;
        bounded.maxAccel = 40.0 / 64.0;
        const auto roots = FindRoots(fn, 0.0, 2000.0, bounded);
        ASSERT_EQ(roots.size(), expected.size()) << c;
        ASSERT_GT(roots.size(), 5u);
        for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], expected[i], 1e-8) << c;
        EXPECT_LT(calls, plainCalls) << c;
    }
}

TEST(RootSearch, WalkWithStrideFindsThePlainWalksFirstSignChange) {
    // A rate that changes sign every 20 days or more (a planet's stations), slow near the anchor
    // and curved, sampled on a 1-day grid. With a stride of half the shortest gap the walk must
    // land on the same first interval as the point-by-point walk, at fewer points.
    struct Case {
        double phase;  // shifts the sign changes against the grid
        double gap;    // days between sign changes
    } cases[] = {{0.0, 20.0}, {0.37, 20.0}, {0.999, 25.0}, {3.5, 60.0}, {11.2, 40.0}, {19.6, 20.0}};
    for (const auto& c : cases) {
        const ScalarFunction g = [&](double t) {
            // Zeros at phase + gap (k + 1/2) for t > 0; steep far from the anchor, flat near it.
            return -std::cos(kPi * (t + c.phase) / c.gap) * (0.2 + 0.01 * t);
        };
        std::vector<double> grid;
        for (int i = 0; i <= 200; ++i) grid.push_back(i);
        std::vector<double> plainValues, values;
        const auto plain = FirstSignChange(g, grid, 0.0, plainValues);
        const auto walked = FirstSignChange(g, grid, 0.5 * c.gap, values);
        ASSERT_TRUE(plain && walked) << c.phase;
        EXPECT_EQ(*plain, *walked) << "phase " << c.phase << " gap " << c.gap;
        // Both ends of the interval are known, with the values the plain walk saw.
        EXPECT_EQ(values[*walked], plainValues[*plain]);
        EXPECT_EQ(values[*walked + 1], plainValues[*plain + 1]);
        const auto evaluated =
            std::count_if(values.begin(), values.end(), [](double v) { return !std::isnan(v); });
        const auto plainEvaluated =
            std::count_if(plainValues.begin(), plainValues.end(), [](double v) { return !std::isnan(v); });
        EXPECT_EQ(plainEvaluated, static_cast<long>(*plain) + 2);
        if (*plain >= 8) {
            EXPECT_LT(evaluated, plainEvaluated) << c.phase;
        }
    }
    // No sign change over the grid: nothing, whatever the stride.
    const ScalarFunction positive = [](double t) { return 1.0 + 0.5 * std::sin(t); };
    std::vector<double> grid{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, values;
    EXPECT_FALSE(FirstSignChange(positive, grid, 6.0, values));
}

TEST(RootSearch, GridZeroFollowsTheExactSignChangeAndReportsNone) {
    const ScalarFunction exact = [](double t) { return t - 5.02; };
    CheapGrid grid;
    for (int i = 0; i <= 10; ++i) {
        grid.t.push_back(i);
        grid.g.push_back(i - 4.98);  // cheap changes sign in [4, 5], exact in [5, 6]
    }
    const auto zero = GridZero(exact, grid, 4, 1e-12);
    ASSERT_TRUE(zero);
    EXPECT_NEAR(*zero, 5.02, 1e-9);
    const ScalarFunction none = [](double t) { return 1.0 + t; };
    EXPECT_FALSE(GridZero(none, grid, 4, 1e-12));
}

TEST(RootSearch, RefineNearFindsTheExactZeroFromTheCheapOne) {
    // The exact zero lies 0.3 d from the cheap one, on either side; a flat cheap slope (which points
    // nowhere) still ends at the zero, and a function without a zero nearby is reported.
    for (const double offset : {0.3, -0.3}) {
        const ScalarFunction exact = [&](double t) { return std::tanh(t - 2.0 - offset); };
        const ScalarFunction cheap = [](double t) { return std::tanh(t - 2.0); };
        const ScalarFunction flat = [](double) { return 0.0; };
        EXPECT_NEAR(RefineNear(exact, cheap, 2.0, 0.01, 5.0, 1e-10), 2.0 + offset, 1e-9) << offset;
        EXPECT_NEAR(RefineNear(exact, flat, 2.0, 0.01, 5.0, 1e-10), 2.0 + offset, 1e-9) << offset;
    }
    const ScalarFunction positive = [](double t) { return 1.0 + t * t; };
    EXPECT_THROW(RefineNear(positive, positive, 0.0, 0.01, 3.0, 1e-10), RootSearchFailure);
}

TEST(RootSearch, MonotonicAngleLeavesItsZerosWithLongSteps) {
    // f = wrap(-(0.8 + 0.2 sin t) t'), falling at 0.6..1.0 degrees a day like an outer planet
    // against the Sun; its zeros must be those of the general scan, in fewer calls. The second
    // span starts on a zero, which is counted once.
    for (const double start : {3.0, 0.0}) {
        int calls = 0;
        const EventFunction fn = [&](double t) {
            ++calls;
            return FnValue{WrapDegrees(-(0.8 * t - 0.2 * std::cos(t) + 0.2)), -(0.8 + 0.2 * std::sin(t))};
        };
        const ScanSettings general{1.2, 1.0, 1e-10};
        ScanSettings monotonic = general;
        monotonic.monotonic = -1;
        const auto expected = FindRoots(fn, start, 2000.0, general);
        const int generalCalls = calls;
        calls = 0;
        const auto roots = FindRoots(fn, start, 2000.0, monotonic);
        ASSERT_EQ(roots.size(), expected.size()) << start;
        for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], expected[i], 1e-9);
        EXPECT_EQ(roots.front() == start, start == 0.0);
        EXPECT_LT(calls, generalCalls * 3 / 4);
    }
}

}  // namespace
}  // namespace corvane::generator
