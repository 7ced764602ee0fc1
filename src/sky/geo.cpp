#include "sky/geo.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sky/geos_handle.hpp"

namespace corvane::sky {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kMeanRadiusKm = 6371.0088;

Vec3 Ecef(const GeoPoint& g) {
    return PointOf(g, 0.0);
}

// Shortest step in longitude from a to b, in (-180, 180].
double Step(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

double SignedArea(const Polyline& ring) {
    double s = 0.0;
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
        s += ring[k].lon * ring[k + 1].lat - ring[k + 1].lon * ring[k].lat;
    }
    return s / 2.0;
}

Polyline Closed(const PlaneRing& ring, bool counterClockwise) {
    Polyline out;
    out.reserve(ring.size() + 1);
    for (const PlanePoint& p : ring) out.push_back({p.y, p.x});
    out.push_back(out.front());
    if ((SignedArea(out) > 0.0) != counterClockwise) std::reverse(out.begin(), out.end());
    return out;
}

// The ring with continuous longitudes, and its winding in degrees (0 or +-360).
PlaneRing Unwrapped(const Polyline& ring, double& winding) {
    PlaneRing out;
    out.reserve(ring.size() + 3);
    double lon = ring.front().lon;
    out.push_back({lon, ring.front().lat});
    for (std::size_t k = 1; k < ring.size(); ++k) {
        lon += Step(ring[k - 1].lon, ring[k].lon);
        out.push_back({lon, ring[k].lat});
    }
    winding = lon + Step(ring.back().lon, ring.front().lon) - out.front().x;
    return out;
}

}  // namespace

Vec3 RotateZ(const Vec3& p, double angleDeg) {
    const double c = std::cos(angleDeg * kDeg);
    const double s = std::sin(angleDeg * kDeg);
    return {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
}

double WrapLongitude(double lon) {
    lon = std::fmod(lon, 360.0);
    if (lon < -180.0) lon += 360.0;
    if (lon >= 180.0) lon -= 360.0;
    return lon;
}

GeoPoint GeodeticOf(const Vec3& p, double siderealDeg) {
    const double rxy = std::hypot(p[0], p[1]);
    const double omf = 1.0 - kEarthFlattening;
    GeoPoint g;
    g.lat = std::atan2(p[2], omf * omf * rxy) / kDeg;
    g.lon = WrapLongitude(std::atan2(p[1], p[0]) / kDeg - siderealDeg);
    return g;
}

Vec3 PointOf(const GeoPoint& g, double siderealDeg) {
    const double phi = g.lat * kDeg;
    const double lam = (g.lon + siderealDeg) * kDeg;
    const double n = 1.0 / std::sqrt(1.0 - kEarthE2 * std::sin(phi) * std::sin(phi));
    return {n * std::cos(phi) * std::cos(lam), n * std::cos(phi) * std::sin(lam),
            n * (1.0 - kEarthE2) * std::sin(phi)};
}

double DistanceKm(const GeoPoint& a, const GeoPoint& b) {
    const Vec3 p = Ecef(a);
    const Vec3 q = Ecef(b);
    const double chord = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) * kEarthRadiusKm;
    return 2.0 * kMeanRadiusKm * std::asin(std::min(1.0, chord / (2.0 * kMeanRadiusKm)));
}

double DistanceToPolylineKm(const GeoPoint& g, const Polyline& line) {
    const Vec3 p = Ecef(g);
    double best = HUGE_VAL;
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const Vec3 a = Ecef(line[k]);
        const Vec3 b = Ecef(line[k + 1]);
        const Vec3 ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const Vec3 ap{p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double len2 = Dot(ab, ab);
        const double s = len2 > 0.0 ? std::clamp(Dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
        // The chord's nearest point, lifted to the surface (a long chord runs below it).
        Vec3 q{a[0] + s * ab[0], a[1] + s * ab[1], a[2] + s * ab[2]};
        const double lift = std::sqrt(Dot(a, a) / Dot(q, q));
        q = {q[0] * lift, q[1] * lift, q[2] * lift};
        const double d = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
        best = std::min(best, d * kEarthRadiusKm);
    }
    if (line.size() == 1) best = DistanceKm(g, line.front());
    return best;
}

std::vector<Polyline> SplitAtDateLine(const Polyline& line) {
    std::vector<Polyline> pieces;
    if (line.empty()) return pieces;
    pieces.emplace_back();
    pieces.back().push_back(line.front());
    for (std::size_t k = 1; k < line.size(); ++k) {
        const GeoPoint& a = line[k - 1];
        const GeoPoint& b = line[k];
        if (std::fabs(b.lon - a.lon) > 180.0) {
            const double bUnwrapped = a.lon + Step(a.lon, b.lon);
            const double edge = bUnwrapped > a.lon ? 180.0 : -180.0;
            const double f = (edge - a.lon) / (bUnwrapped - a.lon);
            const double lat = a.lat + f * (b.lat - a.lat);
            pieces.back().push_back({lat, edge});
            pieces.emplace_back();
            pieces.back().push_back({lat, -edge});
        }
        pieces.back().push_back(b);
    }
    return pieces;
}

std::vector<GeoPolygon> RingToPolygons(const Polyline& ring, int pole, const std::vector<Polyline>& holes) {
    std::vector<GeoPolygon> out;
    if (ring.size() < 3) return out;
    double winding = 0.0;
    PlaneRing plane = Unwrapped(ring, winding);
    if (std::fabs(winding) > 180.0) {
        // A ring around a pole crosses the date line: start it there, so that its closure along
        // the pole runs on the plate's edges and the polygon has no seam inside the plate.
        const std::size_t n = ring.size();
        for (std::size_t k = 0; k < n; ++k) {
            const GeoPoint& a = ring[(k + n - 1) % n];
            const GeoPoint& b = ring[k];
            if (std::fabs(b.lon - a.lon) <= 180.0) continue;
            const double bUnwrapped = a.lon + Step(a.lon, b.lon);
            const double edge = bUnwrapped > a.lon ? 180.0 : -180.0;
            const double f = (edge - a.lon) / (bUnwrapped - a.lon);
            Polyline rotated{{a.lat + f * (b.lat - a.lat), -edge}};
            for (std::size_t j = 0; j < n; ++j) rotated.push_back(ring[(k + j) % n]);
            plane = Unwrapped(rotated, winding);
            break;
        }
    }
    if (std::fabs(winding) > 180.0) {
        // Around a pole: close the ring along the pole's line of latitude.
        if (pole == 0) {
            double sum = 0.0;
            for (const GeoPoint& g : ring) sum += g.lat;
            pole = sum >= 0.0 ? 1 : -1;
        }
        const double end = plane.front().x + winding;
        plane.push_back({end, plane.front().y});
        plane.push_back({end, 90.0 * pole});
        plane.push_back({plane.front().x, 90.0 * pole});
    }
    const GeosContext geos;
    PlanePolygon rings{plane};
    if (!holes.empty()) {
        const GeosContext::Geometry shell = geos.Polygon(plane);
        for (const Polyline& hole : holes) {
            if (hole.size() < 3) continue;
            double holeWinding = 0.0;
            PlaneRing h = Unwrapped(hole, holeWinding);
            // Move the hole onto the turn of longitudes where the outer ring holds it.
            for (int k = -2; k <= 2; ++k) {
                if (!geos.Contains(shell.get(), {h.front().x + 360.0 * k, h.front().y})) continue;
                for (PlanePoint& p : h) p.x += 360.0 * k;
                rings.push_back(std::move(h));
                break;
            }
        }
    }
    const GeosContext::Geometry polygon = geos.Polygon(rings);
    for (int k = -2; k <= 2; ++k) {
        const double shift = 360.0 * k;
        for (PlanePolygon& piece : geos.Clip(polygon.get(), shift - 180.0, -90.0, shift + 180.0, 90.0)) {
            GeoPolygon g;
            for (std::size_t r = 0; r < piece.size(); ++r) {
                for (PlanePoint& p : piece[r]) p.x -= shift;
                if (piece[r].size() >= 3) g.push_back(Closed(piece[r], r == 0));
            }
            if (!g.empty()) out.push_back(std::move(g));
        }
    }
    return out;
}

bool Contains(const std::vector<GeoPolygon>& polygons, const GeoPoint& p) {
    auto inRing = [&](const Polyline& ring) {
        bool inside = false;
        for (std::size_t a = 0, b = ring.size() - 1; a < ring.size(); b = a++) {
            if ((ring[a].lat > p.lat) != (ring[b].lat > p.lat) &&
                p.lon < (ring[b].lon - ring[a].lon) * (p.lat - ring[a].lat) / (ring[b].lat - ring[a].lat) +
                            ring[a].lon) {
                inside = !inside;
            }
        }
        return inside;
    };
    for (const GeoPolygon& polygon : polygons) {
        if (polygon.empty() || !inRing(polygon.front())) continue;
        bool inHole = false;
        for (std::size_t k = 1; k < polygon.size() && !inHole; ++k) inHole = inRing(polygon[k]);
        if (!inHole) return true;
    }
    return false;
}

}  // namespace corvane::sky
