#include "sky/solar_path.hpp"

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdio>

#include "canon_rows.hpp"

namespace corvane::sky {
namespace {

using test::SolarRow;

[[maybe_unused]] const SolarRow& Row(int catNo) {
    static const std::vector<SolarRow> rows = test::CanonFixtureRows();
    for (const SolarRow& r : rows) {
        if (r.catNo == catNo) return r;
    }
    throw std::runtime_error("no row " + std::to_string(catNo));
}

SolarPath PathOf(const SkyEphemeris& eph, const SolarRow& r) {
    return ComputeSolarPath(eph, r.jd, r.deltaT / 86400.0);
}

// The rows of 2017-2024 and every tenth row of -700..-601 with its hybrid and non-central ones
// (all kinds: central, non-central, hybrid, partial; Delta T of five hours in antiquity).
std::vector<SolarRow> SampleRows() {
    std::vector<SolarRow> rows;
    for (const SolarRow& r : test::CanonFixtureRows()) {
        if (r.jd > 2450000.0 || r.catNo % 10 == 0 || r.catNo == 3184 || r.catNo == 3233) rows.push_back(r);
    }
    return rows;
}

// The table shows the place of greatest eclipse to 0.1 degree and the path width to 1 km. Where
// the shadow meets the Earth steeply (|gamma| < 0.6) the width is the distance between the limit
// lines across the central line, which the canon's linear estimate equals; towards grazing
// incidence the limits spread apart and the estimate falls short (printed below).
TEST(SolarPath, GreatestEclipseAndWidthEqualTheCanonRows) {
    const SkyEphemeris eph;
    double worstLat = 0, worstLon = 0, worstWidth = 0;
    for (const SolarRow& r : SampleRows()) {
        SCOPED_TRACE("catalogue number " + std::to_string(r.catNo) + " " + r.type);
        const SolarPath p = PathOf(eph, r);
        const double lat = r.latitude / 10.0;
        const double lonEast = -r.longitude / 10.0;
        const double dLat = std::fabs(p.greatest.lat - lat);
        const double dLon = std::fabs(std::remainder(p.greatest.lon - lonEast, 360.0));
        EXPECT_LE(dLat, 0.05 + 0.01) << p.greatest.lat;
        EXPECT_LE(dLon, 0.05 + 0.01) << p.greatest.lon;
        worstLat = std::max(worstLat, dLat);
        worstLon = std::max(worstLon, dLon);
        EXPECT_EQ(p.central, r.type[0] != 'P' && r.type.find_first_of("+-") == std::string::npos);
        if (r.pathWidth.empty() || r.pathWidth == "-") {
            EXPECT_FALSE(p.pathWidthKm && r.type.size() > 1 && (r.type[1] == 'n' || r.type[1] == 's'));
            continue;
        }
        ASSERT_TRUE(p.pathWidthKm.has_value());
        const double dW = *p.pathWidthKm - std::stod(r.pathWidth);
        if (std::abs(r.gamma) < 6000) {
            EXPECT_LE(std::fabs(dW), 0.5) << *p.pathWidthKm << " against " << r.pathWidth;
            worstWidth = std::max(worstWidth, std::fabs(dW));
        } else {
            std::printf("  %d gamma %.4f: width %.1f km, table %s km\n", r.catNo, r.gamma / 1e4,
                        *p.pathWidthKm, r.pathWidth.c_str());
        }
    }
    std::printf("largest differences: latitude %.3f deg, longitude %.3f deg, width %.2f km (|gamma| < 0.6)\n",
                worstLat, worstLon, worstWidth);
}

// NASA's eclipse pages (F. Espenak, eclipse.gsfc.nasa.gov, "Annular Solar Eclipse of 2021 Jun 10"
// and "Total Solar Eclipse of 2021 Dec 04") give path widths of 527 km and 419 km at greatest
// eclipse; both shadows meet the Earth at grazing incidence (gamma 0.915 and -0.953).
TEST(SolarPath, GrazingPathWidthsEqualThePublishedOnes) {
    const SkyEphemeris eph;
    EXPECT_NEAR(*PathOf(eph, Row(9557)).pathWidthKm, 527.0, 2.0);
    EXPECT_NEAR(*PathOf(eph, Row(9558)).pathWidthKm, 419.0, 2.0);
}

struct Place {
    const char* name;
    double lat, lon;
    bool inside;
};

// Places inside and outside the paths of totality as NASA's path tables and maps show them
// (F. Espenak, J. Anderson: "Total Solar Eclipse of 2017 August 21", NASA/TP-2016-219314, and
// "Total Solar Eclipse of 2024 April 08", NASA/TP-2018-219959; eclipse.gsfc.nasa.gov path tables).
TEST(SolarPath, PublishedPlacesFallOnTheRightSideOfThePath) {
    const SkyEphemeris eph;
    const Place y2017[] = {
        {"Salem OR", 44.94, -123.03, true},     {"Casper WY", 42.87, -106.31, true},
        {"Lincoln NE", 40.81, -96.70, true},    {"Carbondale IL", 37.73, -89.22, true},
        {"Nashville TN", 36.16, -86.78, true},  {"Columbia SC", 34.00, -81.03, true},
        {"Charleston SC", 32.78, -79.93, true}, {"Portland OR", 45.52, -122.68, false},
        {"Denver CO", 39.74, -104.99, false},   {"Chicago IL", 41.88, -87.63, false},
        {"Atlanta GA", 33.75, -84.39, false},   {"Seattle WA", 47.61, -122.33, false},
    };
    const Place y2024[] = {
        {"Mazatlan", 23.25, -106.41, true},       {"Torreon", 25.54, -103.41, true},
        {"Dallas TX", 32.78, -96.80, true},       {"Little Rock AR", 34.75, -92.29, true},
        {"Indianapolis IN", 39.77, -86.16, true}, {"Cleveland OH", 41.50, -81.69, true},
        {"Buffalo NY", 42.89, -78.88, true},      {"Burlington VT", 44.48, -73.21, true},
        {"Houston TX", 29.76, -95.37, false},     {"Chicago IL", 41.88, -87.63, false},
        {"Detroit MI", 42.33, -83.05, false},     {"Cincinnati OH", 39.10, -84.51, false},
        {"New York NY", 40.71, -74.01, false},    {"Washington DC", 38.90, -77.04, false},
    };
    const SolarPath p2017 = PathOf(eph, Row(9548));
    for (const Place& place : y2017) {
        EXPECT_EQ(Contains(p2017.umbralRegion, {place.lat, place.lon}), place.inside)
            << "2017: " << place.name;
        EXPECT_TRUE(Contains(p2017.penumbralRegion, {place.lat, place.lon})) << "2017: " << place.name;
    }
    const SolarPath p2024 = PathOf(eph, Row(9563));
    for (const Place& place : y2024) {
        EXPECT_EQ(Contains(p2024.umbralRegion, {place.lat, place.lon}), place.inside)
            << "2024: " << place.name;
        EXPECT_TRUE(Contains(p2024.penumbralRegion, {place.lat, place.lon})) << "2024: " << place.name;
    }
    // Far from both: Sydney and Cape Town see nothing of either eclipse.
    EXPECT_FALSE(Contains(p2024.penumbralRegion, {-33.87, 151.21}));
    EXPECT_FALSE(Contains(p2017.penumbralRegion, {-33.92, 18.42}));
}

// Local circumstances from the Swiss Ephemeris's own eclipse routine (its own lunar radius) as the
// witness: on the central line the Moon's centre covers the Sun's; on the umbral limits the
// greatest magnitude (fraction of the Sun's diameter covered) is 1; on the penumbral limits 0.
class LocalCircumstances : public ::testing::Test {
  protected:
    static double Swe(double jdUT, const GeoPoint& g, int index) {
        double geo[3] = {g.lon, g.lat, 0.0};
        double attr[20] = {};
        char serr[AS_MAXCH] = "";
        swe_sol_eclipse_how(jdUT, SEFLG_SWIEPH, geo, attr, serr);
        return attr[index];
    }
    // Greatest magnitude at a place: at the least separation of the centres, found by golden section
    // around the instant the central line passes nearest (or greatest eclipse without one); and the
    // Sun's altitude then.
    static double GreatestMagnitude(const SolarPath& p, const GeoPoint& g, double& altitude) {
        double near = p.greatestUT;
        double nearest = HUGE_VAL;
        for (const TimedPoint& c : p.centralLine) {
            const double d = DistanceKm(c.place, g);
            if (d < nearest) nearest = d, near = c.jdUT;
        }
        double a = near - 0.1, b = near + 0.1;
        const double r = (std::sqrt(5.0) - 1.0) / 2.0;
        double c = b - r * (b - a), d = a + r * (b - a);
        double fc = Swe(c, g, 7), fd = Swe(d, g, 7);
        while (b - a > 0.2 / 86400.0) {
            if (fc < fd) {
                b = d, d = c, fd = fc, c = b - r * (b - a), fc = Swe(c, g, 7);
            } else {
                a = c, c = d, fc = fd, d = a + r * (b - a), fd = Swe(d, g, 7);
            }
        }
        altitude = Swe(0.5 * (a + b), g, 5);
        return Swe(0.5 * (a + b), g, 0);
    }
    static SolarPath WithLibraryDeltaT(const SkyEphemeris& eph, const SolarRow& r) {
        char serr[AS_MAXCH] = "";
        return ComputeSolarPath(eph, r.jd, swe_deltat_ex(r.jd, SEFLG_SWIEPH, serr));
    }
};

TEST_F(LocalCircumstances, TheCentralLineHasTheMoonCentredOnTheSun) {
    const SkyEphemeris eph;
    for (int catNo : {9548, 9561, 9563, 9564}) {
        const SolarPath p = WithLibraryDeltaT(eph, Row(catNo));
        ASSERT_GT(p.centralLine.size(), 20u);
        double worst = 0.0;
        for (const TimedPoint& c : p.centralLine) {
            if (Swe(c.jdUT, c.place, 5) < 1.0) continue;  // refraction at the horizon aside
            // Separation of the centres (degrees): 0.0003 deg is 1 km at the Moon's distance.
            const double separation = Swe(c.jdUT, c.place, 7);
            worst = std::max(worst, separation);
            // Magnitude = (1 + ratio of diameters) / 2 holds only with both centres together.
            EXPECT_NEAR(Swe(c.jdUT, c.place, 0), (1.0 + Swe(c.jdUT, c.place, 1)) / 2.0, 0.0005);
        }
        EXPECT_LT(worst, 0.0003) << catNo;
        std::printf("  %d: largest separation of the centres on the central line %.6f deg\n", catNo, worst);
    }
}

TEST_F(LocalCircumstances, UmbralLimitsHaveMagnitudeOneAndPenumbralLimitsZero) {
    const SkyEphemeris eph;
    for (int catNo : {9548, 9563}) {
        const SolarPath p = WithLibraryDeltaT(eph, Row(catNo));
        for (const auto* lines : {&p.northUmbral, &p.southUmbral}) {
            ASSERT_EQ(lines->size(), 1u);
            const Polyline& line = lines->front();
            for (std::size_t k = 0; k < line.size(); k += line.size() / 12) {
                double altitude = 0.0;
                const double m = GreatestMagnitude(p, line[k], altitude);
                if (altitude < 3.0) continue;
                EXPECT_NEAR(m, 1.0, 0.001) << catNo << " at " << line[k].lat << " " << line[k].lon;
            }
        }
        for (const auto* lines : {&p.northPenumbral, &p.southPenumbral}) {
            for (const Polyline& line : *lines) {
                for (std::size_t k = 0; k < line.size(); k += line.size() / 8) {
                    double altitude = 0.0;
                    const double m = GreatestMagnitude(p, line[k], altitude);
                    if (m > 0.0 && altitude < 3.0) continue;
                    EXPECT_LT(m, 0.001) << catNo << " at " << line[k].lat << " " << line[k].lon;
                }
            }
        }
    }
}

TEST(SolarPath, TimeMarksFallEveryTenMinutesOfUniversalTimeOnTheCentralLine) {
    const SkyEphemeris eph;
    const SolarPath p = PathOf(eph, Row(9563));
    ASSERT_GT(p.marks.size(), 10u);
    for (std::size_t k = 0; k < p.marks.size(); ++k) {
        const double minutes = p.marks[k].jdUT * 1440.0 - 720.0;
        EXPECT_NEAR(std::remainder(minutes, 10.0), 0.0, 1e-3);
        if (k > 0) {
            EXPECT_NEAR((p.marks[k].jdUT - p.marks[k - 1].jdUT) * 1440.0, 10.0, 1e-3);
        }
        EXPECT_GE(p.marks[k].jdUT, p.centralLine.front().jdUT);
        EXPECT_LE(p.marks[k].jdUT, p.centralLine.back().jdUT);
        EXPECT_LT(DistanceToPolylineKm(p.marks[k].place,
                                       [&] {
                                           Polyline line;
                                           for (const TimedPoint& c : p.centralLine) line.push_back(c.place);
                                           return line;
                                       }()),
                  1.0);
    }
}

// 2021 June 10: the annular path crosses the North Pole (the central line passes 190 km from it,
// within the half-width of 264 km); its regions are closed along the pole's
// line and cut at the date line, and every polygon stays on the plate.
TEST(SolarPath, APathOverThePoleAndTheDateLine) {
    const SkyEphemeris eph;
    const SolarPath p = PathOf(eph, Row(9557));
    double northmost = -90.0;
    for (const TimedPoint& c : p.centralLine) northmost = std::max(northmost, c.place.lat);
    EXPECT_GT(northmost, 88.0);
    EXPECT_TRUE(Contains(p.umbralRegion, {89.9, 0.0}));
    EXPECT_TRUE(Contains(p.umbralRegion, {89.9, 179.0}));
    EXPECT_TRUE(Contains(p.penumbralRegion, {89.9, -120.0}));
    for (const auto* regions : {&p.umbralRegion, &p.penumbralRegion}) {
        for (const GeoPolygon& polygon : *regions) {
            for (const Polyline& ring : polygon) {
                ASSERT_GE(ring.size(), 4u);
                EXPECT_EQ(ring.front().lat, ring.back().lat);
                EXPECT_EQ(ring.front().lon, ring.back().lon);
                for (const GeoPoint& g : ring) {
                    EXPECT_LE(std::fabs(g.lat), 90.0);
                    EXPECT_LE(std::fabs(g.lon), 180.0);
                }
            }
        }
    }
}

TEST(SolarPath, APartialEclipseHasNoCentralPath) {
    const SkyEphemeris eph;
    const SolarPath p = PathOf(eph, Row(9549));  // 2018 Feb 15, partial, Antarctica
    EXPECT_FALSE(p.central);
    EXPECT_TRUE(p.centralLine.empty());
    EXPECT_TRUE(p.umbralRegion.empty());
    EXPECT_TRUE(p.northUmbral.empty() && p.southUmbral.empty());
    EXPECT_FALSE(p.penumbralRegion.empty());
    // Only the northern limit of the partial eclipse reaches the Earth.
    EXPECT_FALSE(p.northPenumbral.empty());
    EXPECT_TRUE(p.southPenumbral.empty());
    EXPECT_TRUE(Contains(p.penumbralRegion, {-70.0, 0.0}));  // Queen Maud Land
    EXPECT_FALSE(Contains(p.penumbralRegion, {10.0, 0.0}));
}

TEST(SolarPath, ANonCentralAnnularEclipseTouchesTheEarthWithoutACentralLine) {
    const SkyEphemeris eph;
    const SolarPath p = PathOf(eph, Row(3233));  // A+: the antumbra grazes the north
    EXPECT_FALSE(p.central);
    EXPECT_TRUE(p.centralLine.empty());
    EXPECT_FALSE(p.pathWidthKm.has_value());
    EXPECT_FALSE(p.umbralRegion.empty());
    EXPECT_LT(DistanceToPolylineKm(p.greatest, p.umbralRegion.front().front()), 1500.0);
}

TEST(SolarPath, AHybridPathIsAnnularAtItsEndsAndTotalInItsMiddle) {
    const SkyEphemeris eph;
    const SolarPath p = PathOf(eph, Row(9561));  // 2023 Apr 20
    ASSERT_GT(p.centralLine.size(), 10u);
    EXPECT_FALSE(p.centralLine.front().total);
    EXPECT_FALSE(p.centralLine.back().total);
    const TimedPoint* middle = &p.centralLine.front();
    for (const TimedPoint& c : p.centralLine) {
        if (std::fabs(c.jdUT - p.greatestUT) < std::fabs(middle->jdUT - p.greatestUT)) middle = &c;
    }
    EXPECT_TRUE(middle->total);
    // Exmouth, Western Australia saw totality (NASA's path table of 2023 Apr 20).
    EXPECT_TRUE(Contains(p.umbralRegion, {-21.93, 114.13}));
    EXPECT_FALSE(Contains(p.umbralRegion, {-31.95, 115.86}));  // Perth: partial
}

}  // namespace
}  // namespace corvane::sky
