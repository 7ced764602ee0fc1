#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "generator/eclipses/eclipse_rules.hpp"

namespace corvane::eclipses {
namespace {

struct SarosCase {
    const char* what;
    long lunaNum;
    long saros;
};

TEST(SarosFormula, SolarSeriesOfKnownEclipses) {
    const std::vector<SarosCase> cases = {
        {"2017-08-21 total", 218, 145},
        {"2024-04-08 total", 300, 139},
        {"1991-07-11 total", -105, 136},
        {"2023-04-20 hybrid", 288, 129},
        {"-1999-06-12, first of the canon", -49456, 5},
        {"3000-10-19, last of the canon", 12378, 169},
    };
    for (const auto& c : cases) EXPECT_EQ(SolarSarosNum(c.lunaNum), c.saros) << c.what;
}

TEST(SarosFormula, LunarSeriesOfKnownEclipses) {
    const std::vector<SarosCase> cases = {
        {"2022-11-08 total", 282, 136},
        {"2000-01-21 total", 0, 124},
        {"2018-07-27 total", 229, 129},
        {"-1999-06-26, first of the canon", -49456, 17},
    };
    for (const auto& c : cases) EXPECT_EQ(LunarSarosNum(c.lunaNum), c.saros) << c.what;
}

// A saros (223 lunations) stays in its series and an inex (358 lunations) moves to the next one,
// everywhere in -4700..+4700 where the series are followed to their ends, for every series in the
// band around the active ones (about 45 series are active at a time; the formula's window is 223 wide).
TEST(SarosFormula, SarosAndInexStepsHoldOverTheWholeScan) {
    auto nearCentre = [](long saros, long ln, double centre) {
        return std::fabs(static_cast<double>(saros) - (centre + static_cast<double>(ln) / 382.0)) < 90.0;
    };
    for (long ln = -82000; ln <= 33000; ln += 7) {
        if (!nearCentre(SolarSarosNum(ln), ln, 135.9) || !nearCentre(LunarSarosNum(ln), ln, 129.0)) continue;
        ASSERT_EQ(SolarSarosNum(ln + 223), SolarSarosNum(ln)) << "solar saros step at " << ln;
        ASSERT_EQ(SolarSarosNum(ln + 358), SolarSarosNum(ln) + 1) << "solar inex step at " << ln;
        ASSERT_EQ(LunarSarosNum(ln + 223), LunarSarosNum(ln)) << "lunar saros step at " << ln;
        ASSERT_EQ(LunarSarosNum(ln + 358), LunarSarosNum(ln) + 1) << "lunar inex step at " << ln;
    }
}

TEST(LunaNum, SolarRoundsAndLunarFloors) {
    // Greatest eclipse of 2017-08-21 (solar) and 2022-11-08 (lunar), TT.
    EXPECT_EQ(SolarLunaNum(2457987.2685L), 218);
    EXPECT_EQ(LunarLunaNum(2459891.9586L), 282);
    // Half a month after lunation 0: the nearest New Moon is still 0 just before, 1 just after;
    // a Full Moon there belongs to lunation 0.
    const long double half = kLunation0 + kSynodicMonth / 2;
    EXPECT_EQ(SolarLunaNum(half - 0.01L), 0);
    EXPECT_EQ(SolarLunaNum(half + 0.01L), 1);
    EXPECT_EQ(LunarLunaNum(half + 0.4L), 0);
    EXPECT_EQ(LunarLunaNum(kLunation0 - 0.01L), -1);
}

// Every eclipse lies near a node; the limit must hold the farthest ones of the canon with room, and
// the Full and New Moons beside an eclipse season lie beyond it.
TEST(NodeSine, EclipsesLieInsideTheLimitOthersBeyond) {
    struct Case {
        const char* what;
        double k;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"2017-08-21 total solar", 218, true},
        {"2022-11-08 total lunar", 282.5, true},
        {"984-08-29 partial solar Pb, farthest solar eclipse from its node in the canon", -12558, true},
        {"-1463-09-07 penumbral lunar, farthest lunar eclipse from its node in the canon", -42823.5, true},
        {"2017-09-20 New Moon", 219, false},
        {"2022-12-08 Full Moon", 283.5, false},
    };
    for (const auto& c : cases) {
        const double s = std::fabs(MeanSyzygyNodeSine(c.k));
        if (c.inside) {
            EXPECT_LT(s, kEclipseNodeSineLimit - 0.05) << c.what;
        } else {
            EXPECT_GT(s, kEclipseNodeSineLimit) << c.what;
        }
    }
}

struct SolarTypeCase {
    const char* what;
    TSolarTypeInput in;
    const char* code;
};

TEST(SolarType, CodesOfConstructedShadows) {
    auto central = [](double axis, double y, double limbDistance = 0.5) {
        TSolarTypeInput in;
        in.central = true;
        in.umbraAtAxis = axis;
        in.umbraAtLimb = axis + 0.004;
        in.limbDistance = limbDistance;
        in.y = y;
        return in;
    };
    auto hybrid = [&](std::optional<double> begin, std::optional<double> end) {
        TSolarTypeInput in = central(-0.002, 0.1);
        in.umbraAtBegin = begin;
        in.umbraAtEnd = end;
        return in;
    };
    auto noncentral = [](double limb, double y, double limbDistance) {
        TSolarTypeInput in;
        in.umbraAtLimb = limb;
        in.limbDistance = limbDistance;
        in.y = y;
        return in;
    };
    const std::vector<SolarTypeCase> cases = {
        {"central, umbra negative at the axis point", central(-0.0048, 0.4), "T"},
        {"central, umbra positive", central(0.0035, -0.3), "A"},
        {"total at greatest eclipse, annular at both path ends", hybrid(0.0007, 0.0009), "H"},
        {"total at greatest, annular only at the end", hybrid(-0.0003, 0.0004), "H2"},
        {"total at greatest, annular only at the beginning", hybrid(0.0004, -0.0003), "H3"},
        {"total everywhere: ends total as well", hybrid(-0.0003, -0.0001), "T"},
        {"central annular, umbra reaches past the northern edge", central(0.02, 0.99, 0.005), "An"},
        {"central total, umbra past the southern edge", central(-0.01, -0.995, 0.004), "Ts"},
        {"non-central, umbra touches the Earth in the north", noncentral(-0.004, 1.001, 0.002), "T+"},
        {"non-central annular in the south", noncentral(0.01, -1.003, 0.004), "A-"},
        {"umbra misses the Earth", noncentral(-0.004, 1.01, 0.01), "P"},
    };
    for (const auto& c : cases) EXPECT_EQ(SolarTypeCode(c.in), c.code) << c.what;
}

struct LunarTypeCase {
    const char* what;
    double umbral, penumbral, gamma;
    const char* code;
};

TEST(LunarType, CodesOfConstructedMagnitudes) {
    const std::vector<LunarTypeCase> cases = {
        {"total, axis inside the Moon's disc, north", 1.3589, 2.4142, 0.2570, "T+"},
        {"total, axis inside the disc, south", 1.36, 2.4, -0.2724, "T-"},
        {"total, axis outside the disc", 1.05, 2.1, 0.2726, "T"},
        {"umbral magnitude exactly 1 is total", 1.0, 2.0, 0.4, "T"},
        {"partial", 0.2464, 1.2885, 0.8668, "P"},
        {"umbral magnitude 0 is not partial", 0.0, 0.95, -1.02, "N"},
        {"penumbral", -0.0355, 0.9883, -1.0254, "N"},
        {"total penumbral", -0.01, 1.0003, 1.01, "N*"},
    };
    for (const auto& c : cases) EXPECT_EQ(LunarTypeCode(c.umbral, c.penumbral, c.gamma), c.code) << c.what;
}

TEST(SeriesRemarks, MembersAndPrecedence) {
    EXPECT_EQ(SeriesRemark(1, 71, true), 'b');
    EXPECT_EQ(SeriesRemark(71, 71, true), 'e');
    EXPECT_EQ(SeriesRemark(36, 71, true), 'm') << "odd count: the centre member";
    EXPECT_EQ(SeriesRemark(37, 72, true), 'm') << "even count: the member after the centre";
    EXPECT_EQ(SeriesRemark(36, 72, true), std::nullopt);
    EXPECT_EQ(SeriesRemark(36, 71, false), std::nullopt) << "no middle marks (lunar canon)";
    EXPECT_EQ(SeriesRemark(1, 1, true), 'b') << "a series of one member begins there";

    EXPECT_EQ(WithSeriesRemark("P", 'b'), "Pb");
    EXPECT_EQ(WithSeriesRemark("N*", 'e'), "Ne");
    EXPECT_EQ(WithSeriesRemark("Tn", 'm'), "Tm") << "m outranks n/s";
    EXPECT_EQ(WithSeriesRemark("H2", 'm'), "H2") << "hybrid kind outranks m";
    EXPECT_EQ(WithSeriesRemark("H3", 'b'), "Hb") << "series ends outrank everything";
    EXPECT_EQ(WithSeriesRemark("A-", std::nullopt), "A-");
}

TEST(DurationText, CanonForms) {
    EXPECT_EQ(FormatCentralDuration(249.0), "04m09s");
    EXPECT_EQ(FormatCentralDuration(59.6), "01m00s") << "rounded to whole seconds before splitting";
    EXPECT_EQ(FormatCentralDuration(44.4), "00m44s");
    EXPECT_EQ(FormatPhaseDuration(6209.4), "01h43m29s");
    EXPECT_EQ(FormatPhaseDuration(21233.0), "05h53m53s");
    EXPECT_EQ(FormatPhaseDuration(868.0), "00h14m28s");
}

TEST(EllipseDistance, OutsideInsideAndFlattened) {
    const auto east = DistanceToEllipse(1.5, 0.0, 0.9966);
    EXPECT_NEAR(east.distance, 0.5, 1e-9);
    EXPECT_FALSE(east.inside);
    const auto north = DistanceToEllipse(0.0, 1.5, 0.99);
    EXPECT_NEAR(north.distance, 0.51, 1e-9);
    EXPECT_NEAR(north.nearestY, 0.99, 1e-9);
    const auto inner = DistanceToEllipse(0.2, 0.3, 0.9966);
    EXPECT_TRUE(inner.inside);
    EXPECT_GT(inner.distance, 0.6);
    // Just outside the flattened outline but inside the unit circle: outside by about 0.001.
    const auto polar = DistanceToEllipse(0.0, 0.998, 0.997);
    EXPECT_FALSE(polar.inside);
    EXPECT_NEAR(polar.distance, 0.001, 1e-9);
}

TEST(Qse, Letters) {
    EXPECT_EQ(QseLetter('P'), 'p');
    EXPECT_EQ(QseLetter('H'), 'h');
    EXPECT_EQ(QseLetter(std::nullopt), '-');
}

}  // namespace
}  // namespace corvane::eclipses
