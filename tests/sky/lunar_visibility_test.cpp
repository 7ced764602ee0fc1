#include "sky/lunar_visibility.hpp"

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace corvane::sky {
namespace {

struct LunarRow {
    int catNo = 0;
    double jd = 0;
    int deltaT = 0;
    std::string type;
    int latitude = 0, longitude = 0;  // whole degrees, longitude west positive
    std::string durationPar;
};

std::vector<LunarRow> LunarRows() {
    std::ifstream in(std::string(QEL_TEST_FIXTURES) + "/generator/eclipses/canon_2017_2024.tsv");
    std::vector<LunarRow> rows;
    std::string line;
    bool lunar = false;
    while (std::getline(in, line)) {
        if (line.rfind("# Table_09", 0) == 0) lunar = true;
        if (!lunar || line.empty() || line[0] == '#' || line.rfind("CatNo", 0) == 0) continue;
        std::istringstream fields(line);
        std::vector<std::string> f;
        std::string cell;
        while (std::getline(fields, cell, '\t')) f.push_back(cell);
        if (f.size() != 15) continue;
        rows.push_back({std::stoi(f[0]), std::stod(f[1]), std::stoi(f[2]), f[5], std::stoi(f[7]),
                        std::stoi(f[8]), f[13]});
    }
    return rows;
}

double Seconds(const std::string& hms) {  // "03h54m34s"
    return std::stoi(hms.substr(0, 2)) * 3600.0 + std::stoi(hms.substr(3, 2)) * 60.0 +
           std::stoi(hms.substr(6, 2));
}

TEST(LunarVisibility, TheMoonIsOverheadWhereTheTableSaysAndTheUmbralPhaseLastsAsLong) {
    const SkyEphemeris eph;
    const auto rows = LunarRows();
    ASSERT_GT(rows.size(), 10u);
    double worstDuration = 0.0;
    for (const LunarRow& r : rows) {
        SCOPED_TRACE("catalogue number " + std::to_string(r.catNo) + " " + r.type);
        const LunarVisibility v = ComputeLunarVisibility(eph, r.jd, r.deltaT / 86400.0);
        ASSERT_EQ(v.regions.size(), 3u);
        const LunarRegion& g = v.regions[1];
        EXPECT_NEAR(g.subLunar.lat, r.latitude, 0.5 + 0.01);
        EXPECT_NEAR(std::remainder(g.subLunar.lon + r.longitude, 360.0), 0.0, 0.5 + 0.01);
        EXPECT_EQ(v.umbral, r.type[0] != 'N');
        EXPECT_LT(v.regions[0].jdUT, g.jdUT);
        EXPECT_GT(v.regions[2].jdUT, g.jdUT);
        if (v.umbral) {
            // The library's umbra is not the canon's (its enlargement for the atmosphere differs).
            const double d = (v.regions[2].jdUT - v.regions[0].jdUT) * 86400.0 - Seconds(r.durationPar);
            EXPECT_LT(std::fabs(d), 30.0);
            worstDuration = std::max(worstDuration, std::fabs(d));
        }
    }
    std::printf("  largest difference of the umbral phase's duration from the table: %.0f s\n",
                worstDuration);
}

// 2018 July 27, the longest total lunar eclipse of the century: seen whole from East Africa, the
// Middle East and India, not at all from North America (NASA, F. Espenak: "Total Lunar Eclipse of
// 2018 Jul 27", eclipse.gsfc.nasa.gov, visibility map).
TEST(LunarVisibility, PlacesThatSawTheEclipseOf2018JulySeeTheMoonUp) {
    const SkyEphemeris eph;
    LunarRow row;
    for (const LunarRow& r : LunarRows()) {
        if (r.catNo == 9690) row = r;
    }
    const LunarVisibility v = ComputeLunarVisibility(eph, row.jd, row.deltaT / 86400.0);
    const GeoPoint nairobi{-1.29, 36.82}, delhi{28.61, 77.21}, tehran{35.69, 51.39}, newYork{40.71, -74.01},
        honolulu{21.31, -157.86};
    for (const LunarRegion& r : v.regions) {
        EXPECT_TRUE(Contains(r.region, nairobi));
        EXPECT_TRUE(Contains(r.region, delhi));
        EXPECT_TRUE(Contains(r.region, tehran));
        EXPECT_FALSE(Contains(r.region, newYork));
        EXPECT_FALSE(Contains(r.region, honolulu));
    }
}

// The horizon rings against the Swiss Ephemeris's own topocentric Moon and refraction.
TEST(LunarVisibility, OnTheHorizonRingTheMoonsApparentAltitudeIsZero) {
    const SkyEphemeris eph;
    char serr[AS_MAXCH] = "";
    const LunarRow row = LunarRows().at(3);
    const double dt = swe_deltat_ex(row.jd, SEFLG_SWIEPH, serr);
    const LunarVisibility v = ComputeLunarVisibility(eph, row.jd, dt);
    double worst = 0.0;
    for (const LunarRegion& r : v.regions) {
        for (std::size_t k = 0; k < r.horizon.size(); k += 15) {
            const GeoPoint& g = r.horizon[k];
            double geo[3] = {g.lon, g.lat, 0.0};
            swe_set_topo(g.lon, g.lat, 0.0);
            double xx[6] = {};
            swe_calc_ut(r.jdUT, SE_MOON, SEFLG_SWIEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR, xx, serr);
            double hor[3] = {};
            swe_azalt(r.jdUT, SE_EQU2HOR, geo, 1013.25, 10.0, xx, hor);
            EXPECT_NEAR(hor[2], 0.0, 0.05) << g.lat << " " << g.lon;
            worst = std::max(worst, std::fabs(hor[2]));
        }
        // The Moon is up at the sub-lunar point and down at its antipode.
        EXPECT_TRUE(Contains(r.region, r.subLunar));
        EXPECT_FALSE(Contains(r.region, {-r.subLunar.lat, WrapLongitude(r.subLunar.lon + 180.0)}));
    }
    std::printf("  largest apparent altitude on the horizon rings: %.3f deg\n", worst);
}

}  // namespace
}  // namespace corvane::sky
