#include "sky/geo.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane::sky {
namespace {

// A circle of the given angular radius about a centre, as a ring of points on the sphere.
Polyline Circle(GeoPoint centre, double radiusDeg, int n = 180) {
    const double d = M_PI / 180.0;
    Polyline ring;
    for (int k = 0; k < n; ++k) {
        const double az = 2.0 * M_PI * k / n;
        const double lat1 = centre.lat * d;
        const double r = radiusDeg * d;
        const double lat =
            std::asin(std::sin(lat1) * std::cos(r) + std::cos(lat1) * std::sin(r) * std::cos(az));
        const double lon = centre.lon * d + std::atan2(std::sin(az) * std::sin(r) * std::cos(lat1),
                                                       std::cos(r) - std::sin(lat1) * std::sin(lat));
        ring.push_back({lat / d, WrapLongitude(lon / d)});
    }
    return ring;
}

double Area(const Polyline& ring) {
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k)
        s += ring[k].lon * ring[k + 1].lat - ring[k + 1].lon * ring[k].lat;
    return s / 2.0;
}

TEST(Geo, PlacesGoToThePointOfTheEllipsoidAndBack) {
    const GeoPoint places[] = {{0.0, 0.0}, {45.0, -93.5}, {-89.9, 179.9}, {60.0, -180.0}};
    for (const GeoPoint& g : places) {
        const GeoPoint back = GeodeticOf(PointOf(g, 123.4), 123.4);
        EXPECT_NEAR(back.lat, g.lat, 1e-9);
        EXPECT_NEAR(std::remainder(back.lon - g.lon, 360.0), 0.0, 1e-9);
    }
    // One degree of latitude at the equator is 110.57 km on WGS 84 (the chord of a short arc).
    EXPECT_NEAR(DistanceKm({0.0, 10.0}, {1.0, 10.0}), 110.57, 0.05);
}

TEST(Geo, LinesAreCutAtTheDateLine) {
    const Polyline line{{10.0, 170.0}, {20.0, -170.0}, {30.0, -160.0}};
    const auto pieces = SplitAtDateLine(line);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_DOUBLE_EQ(pieces[0].back().lon, 180.0);
    EXPECT_DOUBLE_EQ(pieces[1].front().lon, -180.0);
    EXPECT_NEAR(pieces[0].back().lat, 15.0, 1e-12);
    EXPECT_NEAR(pieces[1].front().lat, 15.0, 1e-12);
    EXPECT_EQ(pieces[1].size(), 3u);
    EXPECT_EQ(SplitAtDateLine({{0.0, -10.0}, {0.0, 10.0}}).size(), 1u);
}

TEST(Geo, ARingAcrossTheDateLineBecomesTwoPolygonsOfTheSameArea) {
    const Polyline ring = Circle({0.0, 180.0}, 10.0);
    const auto polygons = RingToPolygons(ring, 0);
    ASSERT_EQ(polygons.size(), 2u);
    double area = 0.0;
    for (const GeoPolygon& p : polygons) {
        for (const GeoPoint& g : p.front()) EXPECT_LE(std::fabs(g.lon), 180.0);
        EXPECT_GT(Area(p.front()), 0.0);  // counter-clockwise
        area += Area(p.front());
    }
    const auto shifted = RingToPolygons(Circle({0.0, 0.0}, 10.0), 0);
    ASSERT_EQ(shifted.size(), 1u);
    EXPECT_NEAR(area, Area(shifted.front().front()), 1e-6 * area);
    EXPECT_TRUE(Contains(polygons, {0.0, 179.0}));
    EXPECT_TRUE(Contains(polygons, {0.0, -179.0}));
    EXPECT_FALSE(Contains(polygons, {0.0, 0.0}));
}

TEST(Geo, ARingAroundAPoleIsClosedAlongThePole) {
    for (int pole : {1, -1}) {
        const Polyline ring = Circle({80.0 * pole, 30.0}, 20.0);
        const auto polygons = RingToPolygons(ring, pole);
        // One polygon, closed along the pole between the plate's edges: no seam down a meridian
        // inside the plate (which a map would draw as a line through the region).
        ASSERT_EQ(polygons.size(), 1u);
        for (const GeoPoint& g : polygons.front().front()) {
            if (std::fabs(g.lat) != 90.0) continue;
            EXPECT_EQ(std::fabs(g.lon), 180.0) << g.lon;
        }
        EXPECT_TRUE(Contains(polygons, {89.0 * pole, 0.0}));
        EXPECT_TRUE(Contains(polygons, {89.0 * pole, 179.0}));
        EXPECT_TRUE(Contains(polygons, {89.0 * pole, -179.0}));
        EXPECT_TRUE(Contains(polygons, {75.0 * pole, 30.0}));
        EXPECT_FALSE(Contains(polygons, {50.0 * pole, 0.0}));
        EXPECT_FALSE(Contains(polygons, {65.0 * pole, -150.0}));  // beyond the circle, across the pole
    }
}

TEST(Geo, AHoleIsCutOutOfTheRegion) {
    const auto polygons = RingToPolygons(Circle({0.0, 175.0}, 20.0), 0, {Circle({0.0, 178.0}, 5.0)});
    EXPECT_FALSE(Contains(polygons, {0.0, 178.0}));
    EXPECT_TRUE(Contains(polygons, {0.0, 168.0}));
    EXPECT_TRUE(Contains(polygons, {0.0, -171.0}));
}

TEST(Geo, TheDistanceToALineIsMeasuredAcrossIt) {
    const Polyline line{{0.0, -1.0}, {0.0, 1.0}};
    EXPECT_NEAR(DistanceToPolylineKm({0.1, 0.0}, line), DistanceKm({0.1, 0.0}, {0.0, 0.0}), 0.01);
    EXPECT_NEAR(DistanceToPolylineKm({0.0, 2.0}, line), DistanceKm({0.0, 2.0}, {0.0, 1.0}), 0.01);
}

}  // namespace
}  // namespace corvane::sky
