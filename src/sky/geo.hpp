#pragma once

#include <array>
#include <vector>

#include "timecore/shadow_geometry.hpp"

// Places on the Earth's ellipsoid (WGS 84) and the geometry shared by the maps and their exports.
namespace corvane::sky {

using Vec3 = std::array<double, 3>;

// Rotation of the Earth, degrees per day of UT.
inline constexpr double kSiderealRate = 360.98564736629;

// Geodetic latitude and east longitude in degrees; longitude in [-180, 180).
struct GeoPoint {
    double lat = 0;
    double lon = 0;
};

using Polyline = std::vector<GeoPoint>;
// A polygon in longitude and latitude: the outer ring first, then holes; rings are closed (the
// last point repeats the first) and cross neither the date line nor a pole.
using GeoPolygon = std::vector<Polyline>;

Vec3 RotateZ(const Vec3& p, double angleDeg);

// A point of the ellipsoid (in Earth radii, equatorial frame of date) and its geodetic place for a
// sidereal time, and back.
GeoPoint GeodeticOf(const Vec3& p, double siderealDeg);
Vec3 PointOf(const GeoPoint& g, double siderealDeg);

// Distance in km between two places along the ellipsoid's surface (the chord, lifted to the arc
// of the mean sphere: exact to well below a metre over the few kilometres the checks use).
double DistanceKm(const GeoPoint& a, const GeoPoint& b);
// Shortest distance in km from a place to a polyline (its segments taken as straight chords).
double DistanceToPolylineKm(const GeoPoint& p, const Polyline& line);

double WrapLongitude(double lon);

// Cuts a line where it crosses the date line (|step in longitude| > 180), adding the crossing
// point on both sides, so that each piece is drawn on one plate of longitude and latitude.
std::vector<Polyline> SplitAtDateLine(const Polyline& line);

// Turns a closed ring on the sphere (consecutive points close together, not repeated at the end)
// into polygons of longitude and latitude: a ring around a pole is closed along that pole's line,
// a ring across the date line is cut into its pieces. pole: +1 or -1 when the ring's inside holds
// the north or south pole, 0 otherwise. Outer rings run counter-clockwise in longitude-latitude.
// Holes (rings inside the outer ring, around no pole) are cut out of the result.
std::vector<GeoPolygon> RingToPolygons(const Polyline& ring, int pole,
                                       const std::vector<Polyline>& holes = {});

// Whether a place lies inside one of the polygons (on their plate of longitude and latitude).
bool Contains(const std::vector<GeoPolygon>& polygons, const GeoPoint& p);

}  // namespace corvane::sky
