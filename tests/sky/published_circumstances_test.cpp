#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sky/local_circumstances.hpp"

// The local circumstances against values published by others, each row naming its source and the
// precision it is given to. The worst differences are printed even when every row passes.
namespace corvane::sky {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

// Julian day of a Gregorian calendar date and time of day (Meeus, Astronomical Algorithms, 7.1).
double JulianDay(int y, int m, int d, int hh, int mm, double ss) {
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const int a = y / 100;
    const int b = 2 - a + a / 4;
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5 +
           (hh + mm / 60.0 + ss / 3600.0) / 24.0;
}

double Degrees(int deg, double minutes) { return deg + minutes / 60.0; }

struct Worst {
    double seconds = 0, magnitude = 0, obscuration = 0, altitude = 0;
    void Print(const char* what) const {
        std::printf("%s: worst maximum %.1f s, magnitude %.4f, obscuration %.4f, altitude %.2f deg\n", what,
                    seconds, magnitude, obscuration, altitude);
    }
};

// NASA Reference Publication 1369, "Total Solar Eclipse of 1997 March 9" (Espenak and Anderson),
// Table 11a, "Circumstances at Maximum Eclipse on 1997 March 9 for Southern Asia", as published at
// https://umbra.nascom.nasa.gov/eclipse/970309/tables/table_11.html. Greatest eclipse 1997 March 9
// 01:24:50.6 TD with Delta T 62.4 s (EclipseWise prime page of the eclipse,
// https://eclipsewise.com/solar/SEprime/1901-2000/SE1997Mar09Tprime.html).
// Maximum to 0.1 s: a partial eclipse's maximum is flat (the magnitude changes by less than 1e-5
// over 10 s there), so the instant found by the library's search on DE431 falls up to 12 s from the
// bulletin's on DE200 with its own lunar radius (measured: 8.3 and 10.1 s earlier). Magnitude and
// obscuration to 0.001: within 0.001 plus half a unit of rounding. The Sun's altitude and azimuth
// in whole degrees: within half a degree of rounding plus 0.2.
TEST(PublishedCircumstances, NasaBulletin1997March9MaximumInCambodia) {
    const SkyEphemeris eph;
    const double jdTT = JulianDay(1997, 3, 9, 1, 24, 50.6);
    const double deltaT = 62.4 * kSecond;
    struct Row {
        const char* place;
        Place where;
        int hh, mm;
        double ss;  // UT of maximum, 1997 March 8
        double alt, azm, mag, obs;
    };
    const Row rows[] = {
        {"Angkor Wat", {Degrees(13, 26.0), Degrees(103, 52.0), 0}, 23, 57, 33.7, 9, 97, 0.262, 0.156},
        {"Kampong Saom", {Degrees(10, 38.0), Degrees(103, 30.0), 0}, 23, 54, 56.2, 9, 96, 0.181, 0.091},
    };
    Worst worst;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        const LocalSolar s = ComputeLocalSolar(eph, jdTT, deltaT, r.where);
        ASSERT_EQ(s.type, LocalSolarType::Partial);
        EXPECT_TRUE(s.maximumVisible);
        const double published = JulianDay(1997, 3, 8, r.hh, r.mm, r.ss);
        const double dt = (s.maximumUT - published) / kSecond;
        EXPECT_NEAR(dt, 0.0, 12.0);
        EXPECT_NEAR(s.magnitude, r.mag, 0.0015);
        EXPECT_NEAR(s.obscuration, r.obs, 0.0015);
        EXPECT_NEAR(s.sunAltitude, r.alt, 0.5 + 0.2);
        EXPECT_NEAR(s.sunAzimuth, r.azm, 0.5 + 0.2);
        worst.seconds = std::max(worst.seconds, std::fabs(dt));
        worst.magnitude = std::max(worst.magnitude, std::fabs(s.magnitude - r.mag));
        worst.obscuration = std::max(worst.obscuration, std::fabs(s.obscuration - r.obs));
        worst.altitude = std::max(worst.altitude, std::fabs(s.sunAltitude - r.alt));
    }
    worst.Print("1997 March 9, Cambodia");
}

// The same table's places where the maximum comes before sunrise ("Rise"): the bulletin gives the
// circumstances at sunrise instead, its time in whole minutes and the magnitude then. Ours likewise
// sees the eclipse, gives the maximum as not visible and its time and magnitude at the moment the
// Sun comes up. The two sunrises differ by the limb taken and by the dip of the horizon for the
// elevation, which the bulletin counts and the library's eclipse search does not (Lucknow, 131 m:
// 2.7 min later than the bulletin's; the others 0.5-1.3 min): within 3 minutes. The eclipse wanes by
// up to 0.02 of the diameter a minute then, so the magnitudes may differ by that much for each
// minute between the two sunrises, the bulletin's whole minute counted as one more.
TEST(PublishedCircumstances, NasaBulletin1997March9InProgressAtSunriseInSouthAsia) {
    const SkyEphemeris eph;
    const double jdTT = JulianDay(1997, 3, 9, 1, 24, 50.6);
    const double deltaT = 62.4 * kSecond;
    struct Row {
        const char* place;
        Place where;
        int hh, mm;  // sunrise, UT, 1997 March 9
        double magAtSunrise;
    };
    const Row rows[] = {
        {"Chittagong", {Degrees(22, 20.0), Degrees(91, 50.0), 0}, 0, 8, 0.482},
        {"Dhaka", {Degrees(23, 43.0), Degrees(90, 25.0), 0}, 0, 15, 0.497},
        {"Thimbu", {Degrees(27, 28.0), Degrees(89, 39.0), 0}, 0, 19, 0.584},
        {"Calcutta", {Degrees(22, 32.0), Degrees(88, 22.0), 7}, 0, 22, 0.403},
        {"Lucknow", {Degrees(26, 51.0), Degrees(80, 55.0), 131}, 0, 52, 0.139},
        {"Kanpur", {Degrees(26, 28.0), Degrees(80, 21.0), 0}, 0, 56, 0.065},
    };
    double worstMinutes = 0, worstMag = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        const LocalSolar s = ComputeLocalSolar(eph, jdTT, deltaT, r.where);
        ASSERT_EQ(s.type, LocalSolarType::Partial);
        EXPECT_FALSE(s.maximumVisible);
        EXPECT_NEAR(s.sunAltitude, 0.0, 1.0);
        const double dt = (s.maximumUT - JulianDay(1997, 3, 9, r.hh, r.mm, 0.0)) / kSecond;
        EXPECT_NEAR(dt, 0.0, 180.0 + 30.0);
        EXPECT_NEAR(s.magnitude, r.magAtSunrise, 0.02 * (std::fabs(dt) / 60.0 + 1.0));
        worstMinutes = std::max(worstMinutes, std::fabs(dt) / 60.0);
        worstMag = std::max(worstMag, std::fabs(s.magnitude - r.magAtSunrise));
    }
    std::printf("1997 March 9 at sunrise: worst sunrise %.1f min, magnitude %.4f\n", worstMinutes, worstMag);
}

// Circumstances at the greatest eclipse point as NASA publishes them for each eclipse (the point
// given to 0.1 degree or 0.1', which moves the local maximum there by a few seconds):
//  - 1997 March 9: Espenak's Five Millennium Canon elements page of the eclipse (as kept in
//    andrmoel/astronomy-bundle, src/Resources/besselianElements/19970309.txt): greatest eclipse
//    01:24:51 TDT = 01:23:49 UT (Delta T 62.4 s) at 57.8 N 130.7 E, Sun's altitude 22.9, azimuth
//    146.1, central duration 02m50s;
//  - 1998 February 26: NASA RP 1383, Table 2, "Shadow Contacts and Circumstances"
//    (https://eclipse.gsfc.nasa.gov/SEmono/TSE1998/T98Tab2.html): G0 17:29:26.6 TD, Delta T 63.4 s,
//    04 43.3' N, 082 42.9' W (true longitude); the Sun's altitude is given as 76.x;
//  - 2006 March 29: NASA TP 2004-212762, Table 3 (https://umbra.nascom.nasa.gov/eclipse/20060329/
//    tables/table_2.html): G0 10:12:22.6 TD, Delta T 64.9 s, 23 09.1' N, 016 44.9' E (true longitude).
// The canon's greatest eclipse is the instant the shadow axis passes nearest the Earth's centre; at
// the point below it the local maximum falls within seconds of it.
TEST(PublishedCircumstances, NasaGreatestEclipsePoints) {
    const SkyEphemeris eph;
    struct Row {
        const char* what;
        double jdTT, deltaTSeconds;
        Place where;
        LocalSolarType type;
        double alt, altTolerance;  // negative tolerance: not given
        double azm, azmTolerance;
        double centralSeconds, durTolerance;
    };
    const Row rows[] = {
        {"1997 March 9", JulianDay(1997, 3, 9, 1, 24, 51.0), 62.4, {57.8, 130.7, 0}, LocalSolarType::Total, 22.9,
         0.05 + 0.1 + 0.05, 146.1, 0.05 + 0.15, 170.0, 1.5 + 2.0},
        {"1998 February 26", JulianDay(1998, 2, 26, 17, 29, 26.6), 63.4,
         {Degrees(4, 43.3), -Degrees(82, 42.9), 0}, LocalSolarType::Total, 76.5, 0.5 + 0.05, 0, -1, 0, -1},
        {"2006 March 29", JulianDay(2006, 3, 29, 10, 12, 22.6), 64.9, {Degrees(23, 9.1), Degrees(16, 44.9), 0},
         LocalSolarType::Total, 0, -1, 0, -1, 0, -1},
    };
    double worstSeconds = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double deltaT = r.deltaTSeconds * kSecond;
        const LocalSolar s = ComputeLocalSolar(eph, r.jdTT, deltaT, r.where);
        ASSERT_EQ(s.type, r.type);
        // The 1997 instant is given to whole seconds, the others to 0.1 s; the point's rounding
        // (up to 0.05 degree across the track) moves the local maximum by up to about 8 s.
        const double dt = (s.maximumUT - (r.jdTT - deltaT)) / kSecond;
        EXPECT_NEAR(dt, 0.0, 10.0);
        worstSeconds = std::max(worstSeconds, std::fabs(dt));
        if (r.altTolerance > 0) {
            EXPECT_NEAR(s.sunAltitude, r.alt, r.altTolerance);
        }
        if (r.azmTolerance > 0) {
            EXPECT_NEAR(s.sunAzimuth, r.azm, r.azmTolerance);
        }
        if (r.durTolerance > 0) {
            EXPECT_NEAR(s.centralSeconds, r.centralSeconds, r.durTolerance);
        }
    }
    std::printf("greatest eclipse points: worst local maximum %.1f s from the published instant\n",
                worstSeconds);
}

// An observer's published prediction for a place on the central line of 1998 February 26:
// ARVAL (Venezuela), http://oarval.org/SEclpsen.htm, Punta de Barco, 12 9.88' N, 69 55.9' W, sea
// level, local times UTC-4: second contact 14:09:18, centre of totality 14:11:10 (the Sun 62 degrees
// high), third contact 14:13:02, totality 3 min 44 s. The page does not state its Delta T; NASA's
// 63.4 s for this eclipse is used. Times to the second: maximum within 3 s, duration within 2 s
// (each contact rounded, and the lunar limb's mean radius differs between programs); altitude in
// whole degrees.
TEST(PublishedCircumstances, ArvalPuntaDeBarco1998February26) {
    const SkyEphemeris eph;
    const double deltaT = 63.4 * kSecond;
    const LocalSolar s = ComputeLocalSolar(eph, JulianDay(1998, 2, 26, 17, 29, 26.6), deltaT,
                                           {Degrees(12, 9.88), -Degrees(69, 55.9), 0});
    ASSERT_EQ(s.type, LocalSolarType::Total);
    const double dt = (s.maximumUT - JulianDay(1998, 2, 26, 18, 11, 10.0)) / kSecond;
    EXPECT_NEAR(dt, 0.0, 3.0);
    EXPECT_NEAR(s.centralSeconds, 224.0, 2.0);
    EXPECT_NEAR(s.sunAltitude, 62.0, 0.5 + 0.1);
    std::printf("Punta de Barco 1998: maximum %+.1f s, totality %.1f s (published 224 s)\n", dt, s.centralSeconds);
}

}  // namespace
}  // namespace corvane::sky
