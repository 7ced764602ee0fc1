#include "sky/local_circumstances.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "canon_rows.hpp"
#include "sky/lunar_visibility.hpp"

namespace corvane::sky {
namespace {

constexpr double kSecond = 1.0 / 86400.0;
const std::string kCanonFile = std::string(QEL_TEST_FIXTURES) + "/generator/eclipses/canon_2017_2024.tsv";

double DurationSeconds(const std::string& ms) {  // "02m40s"
    return std::stoi(ms.substr(0, 2)) * 60.0 + std::stoi(ms.substr(3, 2));
}

// Published circumstances of the total eclipse of 1999 August 11 at its greatest eclipse point
// (45.1 N, 24.3 E), from F. Espenak's Besselian elements page of the eclipse on NASA's eclipse
// web site ("Circumstances at Greatest Eclipse": 11:03:05 UT, Sun's altitude 59.3, azimuth 196.7,
// central duration 02m23s; greatest eclipse 11:04:09 TDT, Delta T 63.7 s). The place is given to
// 0.1 degree, about 5 km along the track, which moves the local maximum by up to 8 s; altitude and
// azimuth are given to 0.1 degree.
TEST(LocalSolar, MatchesThePublishedCircumstancesAtGreatestEclipseOf1999August11) {
    const SkyEphemeris eph;
    const double deltaT = 63.7 * kSecond;
    const double jdTT = 2451401.5 + (11.0 + 4.0 / 60.0 + 9.0 / 3600.0) / 24.0;
    const LocalSolar s = ComputeLocalSolar(eph, jdTT, deltaT, {45.1, 24.3, 0.0});
    ASSERT_EQ(s.type, LocalSolarType::Total);
    const double publishedMaxUT = 2451401.5 + (11.0 + 3.0 / 60.0 + 5.0 / 3600.0) / 24.0;
    EXPECT_NEAR((s.maximumUT - publishedMaxUT) * 86400.0, 0.0, 10.0);
    EXPECT_NEAR(s.sunAltitude, 59.3, 0.05 + 0.05 + 0.03);  // rounding, place, refraction at 59 degrees
    EXPECT_NEAR(s.sunAzimuth, 196.7, 0.05 + 0.1);
    EXPECT_NEAR(s.centralSeconds, 143.0, 1.5);
    EXPECT_GT(s.magnitude, 1.0);
    EXPECT_NEAR(s.obscuration, 1.0, 1e-9);
    EXPECT_TRUE(s.maximumVisible);
}

// At the canon's own greatest eclipse point, the local circumstances of every central eclipse of
// the fixture agree with the row: magnitude (given to 0.0001), the Sun's altitude and azimuth
// (whole degrees, the altitude without refraction) and the central duration (whole seconds).
TEST(LocalSolar, AgreesWithTheCanonRowAtItsGreatestEclipsePoint) {
    const SkyEphemeris eph;
    int checked = 0;
    double worstMag = 0, worstDur = 0;
    for (const std::vector<std::string>& f : test::ReadTableFields(kCanonFile, "Table_08")) {
        ASSERT_EQ(f.size(), 14u) << f[0];
        const std::string type = f[5];
        if (type != "T" && type != "A" && type != "H") continue;
        SCOPED_TRACE("catalogue number " + f[0] + " " + type);
        const double jd = std::stod(f[1]);
        const double deltaT = std::stoi(f[2]) * kSecond;
        const Place place{std::stoi(f[8]) / 10.0, -std::stoi(f[9]) / 10.0, 0.0};
        const LocalSolar s = ComputeLocalSolar(eph, jd, deltaT, place);
        EXPECT_EQ(s.type, type == "A" ? LocalSolarType::Annular : LocalSolarType::Total);
        const double mag = std::stoi(f[7]) / 10000.0;
        EXPECT_NEAR(s.magnitude, mag, 0.001);
        worstMag = std::max(worstMag, std::fabs(s.magnitude - mag));
        const double alt = std::stoi(f[10]);
        EXPECT_NEAR(s.sunAltitude, alt, 0.5 + 0.1 + 0.3);
        if (alt < 80.0) {
            EXPECT_NEAR(std::remainder(s.sunAzimuth - std::stoi(f[11]), 360.0), 0.0, 0.5 + 0.3);
        }
        const double dur = DurationSeconds(f[13]);
        EXPECT_NEAR(s.centralSeconds, dur, 1.5);
        worstDur = std::max(worstDur, std::fabs(s.centralSeconds - dur));
        ++checked;
    }
    EXPECT_GT(checked, 5);
    std::printf("central eclipses at their greatest point: worst magnitude %.5f, worst duration %.2f s\n",
                worstMag, worstDur);
}

// The type seen depends on the place: inside the path total, beside it partial, on the night side
// nothing. 2017 August 21 (greatest 18:25 UT over Kentucky) and 2024 April 8 (18:17 UT over Mexico).
TEST(LocalSolar, TypeSeenDependsOnThePlace) {
    const SkyEphemeris eph;
    struct Case {
        const char* what;
        double jdTT;
        Place place;
        LocalSolarType expected;
    };
    const double jd2017 = 2457987.268521, jd2024 = 2460409.262840;
    const Case cases[] = {
        {"2017 at the greatest point", jd2017, {37.0, -87.7, 0}, LocalSolarType::Total},
        {"2017 in New York", jd2017, {40.71, -74.01, 10}, LocalSolarType::Partial},
        {"2017 in Tokyo, 3 a.m.", jd2017, {35.68, 139.69, 40}, LocalSolarType::NotSeen},
        {"2024 in Dallas", jd2024, {32.78, -96.80, 140}, LocalSolarType::Total},
        {"2024 in Chicago", jd2024, {41.88, -87.63, 180}, LocalSolarType::Partial},
        {"2024 in Sydney, 4 a.m.", jd2024, {-33.87, 151.21, 20}, LocalSolarType::NotSeen},
        {"2024 in Berlin, after sunset", jd2024, {52.52, 13.40, 35}, LocalSolarType::NotSeen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LocalSolar s = ComputeLocalSolar(eph, c.jdTT, 69 * kSecond, c.place);
        EXPECT_EQ(s.type, c.expected);
        if (c.expected == LocalSolarType::NotSeen) {
            EXPECT_EQ(s.maximumUT, 0.0);
            continue;
        }
        EXPECT_NEAR(s.maximumUT, c.jdTT - 69 * kSecond, 0.1);
        EXPECT_GT(s.sunAltitude, 0.0);
        EXPECT_TRUE(s.maximumVisible);
        if (c.expected == LocalSolarType::Partial) {
            EXPECT_GT(s.magnitude, 0.0);
            EXPECT_LT(s.magnitude, 1.0);
            EXPECT_LT(s.obscuration, s.magnitude);  // the area covered lags the diameter covered
            EXPECT_EQ(s.centralSeconds, 0.0);
        } else {
            EXPECT_GT(s.centralSeconds, 60.0);
        }
    }
}

// The quick screen never rules out a place from which the library's full search sees the eclipse:
// every row of the fixture over a grid of places, with and without the screen, gives the same answer.
TEST(LocalSolar, TheScreenChangesNoAnswer) {
    const SkyEphemeris eph;
    int seen = 0, screenedOut = 0;
    for (const double jd :
         {2457811.121213, 2457987.268521, 2460409.262840, 2460232.250470, 2458165.369829, 2458312.626575}) {
        for (double lat = -75.0; lat <= 75.0; lat += 25.0) {
            for (double lon = -180.0; lon < 180.0; lon += 30.0) {
                const Place p{lat, lon, 0.0};
                SCOPED_TRACE(std::to_string(jd) + " at " + std::to_string(lat) + " " + std::to_string(lon));
                const LocalSolar full = ComputeLocalSolar(eph, jd, 69 * kSecond, p, false);
                const LocalSolar quick = ComputeLocalSolar(eph, jd, 69 * kSecond, p, true);
                EXPECT_EQ(quick.type, full.type);
                EXPECT_EQ(quick.maximumUT, full.maximumUT);
                seen += full.type != LocalSolarType::NotSeen;
                screenedOut += !SolarEclipseMayBeSeen(eph, jd, 69 * kSecond, p);
            }
        }
    }
    // Both answers occur, and the screen does rule places out.
    EXPECT_GT(seen, 10);
    EXPECT_GT(screenedOut, 10);
}

// Whether a lunar eclipse is seen whole, in part or not at all is checked against the Moon's
// altitude sampled every minute over the phase; the altitudes against the map's own topocentric
// geometry (which leaves out refraction, so only well above the horizon).
TEST(LocalLunar, SeenWholeInPartOrNotAtAllAsTheMoonsAltitudeSays) {
    const SkyEphemeris eph;
    int counts[3] = {0, 0, 0};
    const Place places[] = {{52.52, 13.40, 35},  {40.71, -74.01, 10},  {-33.87, 151.21, 20},
                            {35.68, 139.69, 40}, {-1.29, 36.82, 1700}, {64.15, -21.94, 0},
                            {-54.8, -68.3, 0},   {19.43, -99.13, 2240}};
    for (const std::vector<std::string>& f : test::ReadTableFields(kCanonFile, "Table_09")) {
        ASSERT_EQ(f.size(), 15u) << f[0];
        const double jd = std::stod(f[1]);
        const double deltaT = std::stoi(f[2]) * kSecond;
        const SkyEphemeris::LunarContacts c = eph.LunarEclipseNear(jd - deltaT);
        for (const Place& p : places) {
            SCOPED_TRACE("catalogue number " + f[0] + " at " + std::to_string(p.lat) + " " +
                         std::to_string(p.lon));
            const LocalLunar l = ComputeLocalLunar(eph, jd, deltaT, p);
            EXPECT_EQ(l.umbral, f[5] != "N");
            EXPECT_NEAR(l.greatestUT, jd - deltaT, 60 * kSecond);
            const double begin = (l.umbral ? c.umbralBegin : c.penumbralBegin);
            const double end = (l.umbral ? c.umbralEnd : c.penumbralEnd);
            int up = 0, down = 0;
            for (double t = begin; t <= end; t += 60 * kSecond) {
                const double alt = MoonAltitude(eph, t, deltaT, {p.lat, p.lon});
                // The map's altitude is geometric; the Moon's centre is up above -34'.
                if (std::fabs(alt + kHorizonRefractionDeg) < 0.1) continue;
                (alt > -kHorizonRefractionDeg ? up : down) += 1;
            }
            const LunarSeen expected = down == 0 ? LunarSeen::Whole
                                       : up == 0 ? LunarSeen::NotSeen
                                                 : LunarSeen::InPart;
            EXPECT_EQ(l.seen, expected) << up << " minutes up, " << down << " down";
            counts[static_cast<int>(l.seen)] += 1;
            const double geometric = MoonAltitude(eph, jd, deltaT, {p.lat, p.lon});
            if (geometric > 10.0) {
                EXPECT_NEAR(l.altitudeGreatest, geometric, 0.1 + 0.02);
            }
            if (l.umbral && l.altitudeUmbralBegin > 10.0) {
                EXPECT_NEAR(l.altitudeUmbralBegin, MoonAltitude(eph, c.umbralBegin, deltaT, {p.lat, p.lon}),
                            0.12);
            }
        }
    }
    // The places and eclipses are spread enough to meet all three answers.
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[2], 0);
}

TEST(LocalPlaceCache, ComputesEachRowOnceAndForgetsOnAnotherPlace) {
    const SkyEphemeris eph;
    const double jd2024 = 2460409.262840;
    LocalCircumstances local(eph, {32.78, -96.80, 140});
    const LocalSolar& first = local.Solar(jd2024, 69 * kSecond);
    EXPECT_EQ(first.type, LocalSolarType::Total);
    EXPECT_EQ(&local.Solar(jd2024, 69 * kSecond), &first);
    EXPECT_EQ(local.CachedCount(), 1u);
    // Another Delta T is another row.
    EXPECT_NE(local.Solar(jd2024, 70 * kSecond).maximumUT, first.maximumUT);
    EXPECT_EQ(local.CachedCount(), 2u);
    local.SetPlace({-33.87, 151.21, 20});
    EXPECT_EQ(local.CachedCount(), 0u);
    EXPECT_EQ(local.Solar(jd2024, 69 * kSecond).type, LocalSolarType::NotSeen);
}

}  // namespace
}  // namespace corvane::sky
