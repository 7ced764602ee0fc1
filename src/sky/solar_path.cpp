#include "sky/solar_path.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "sky/besselian.hpp"
#include "sky/geos_handle.hpp"
#include "timecore/golden_section.hpp"

namespace corvane::sky {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
constexpr double kMinute = 1.0 / 1440.0;
constexpr double kSecond = 1.0 / 86400.0;
// Step of the numerical time derivatives.
constexpr double kDelta = 20.0 * kSecond;
// Base step of the curves; limits are refined until neighbours are at most this far apart.
constexpr double kStep = kMinute;
constexpr double kMaxSpacingKm = 25.0;

enum Cone { kPenumbra = 1, kUmbra = 2 };

// The elements at an instant and a moment either side, for rates of change.
struct Moment {
    Besselian now, before, after;
};

// Radius of a shadow cone at the distance zeta from the fundamental plane (absolute for the umbra,
// whose vertex lies below the Earth's surface in an annular eclipse).
double Radius(const Besselian& b, Cone cone, double zeta) {
    return cone == kPenumbra ? b.l1 - zeta * b.tanf1 : std::fabs(b.l2 - zeta * b.tanf2);
}

Vec3 Carried(const Vec3& p, double dt) {
    return RotateZ(p, dt * kSiderealRate);
}

// Distance of a ground point from the shadow's edge (negative inside the shadow).
double EdgeMargin(const Besselian& b, const Vec3& p, Cone cone) {
    const double xi = Dot(p, b.i);
    const double eta = Dot(p, b.j);
    const double zeta = Dot(p, b.k);
    return std::hypot(b.x - xi, b.y - eta) - Radius(b, cone, zeta);
}

// How fast that distance changes for a place carried by the Earth's rotation.
double EdgeRate(const Moment& m, const Vec3& p, Cone cone) {
    return (EdgeMargin(m.after, Carried(p, kDelta), cone) - EdgeMargin(m.before, Carried(p, -kDelta), cone)) /
           (2.0 * kDelta);
}

// How fast the Sun rises at a place (positive while it rises).
double ZetaRate(const Moment& m, const Vec3& p) {
    return Dot(Carried(p, kDelta), m.after.k) - Dot(Carried(p, -kDelta), m.before.k);
}

// The sunlit ground point on the edge of a shadow cone in the direction q from the shadow axis.
bool EdgePoint(const Besselian& b, Cone cone, double q, Vec3& p) {
    double zeta = 0.0;
    for (int iteration = 0; iteration < 4; ++iteration) {
        const double r = Radius(b, cone, zeta);
        if (!EarthPointOnAxis(b, b.x + r * std::cos(q), b.y + r * std::sin(q), p, zeta)) return false;
    }
    return zeta >= 0.0;
}

// A point of the Earth's outline in the fundamental plane, just inside so that it meets the Earth.
Vec3 LimbPoint(const Besselian& b, double e) {
    Vec3 p{};
    double zeta = 0.0;
    const double s = 1.0 - 1e-9;
    EarthPointOnAxis(b, s * std::cos(e), s * b.Rho1() * std::sin(e), p, zeta);
    return p;
}

// Roots of f over a closed circle of angles, from a scan of n steps refined by bisection; f sets
// ok to false where it has no value.
template <typename F>
std::vector<double> CircleRoots(F f, int n) {
    std::vector<double> roots;
    std::vector<double> values(static_cast<std::size_t>(n));
    std::vector<char> valid(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        bool ok = false;
        values[static_cast<std::size_t>(k)] = f(2.0 * kPi * k / n, ok);
        valid[static_cast<std::size_t>(k)] = ok;
    }
    auto bisect = [&](double lo, double hi, bool loNegative) -> std::optional<double> {
        for (int iteration = 0; iteration < 40; ++iteration) {
            const double mid = 0.5 * (lo + hi);
            bool ok = false;
            const double v = f(mid, ok);
            if (!ok) return std::nullopt;
            ((v < 0.0) == loNegative ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    for (int k = 0; k < n; ++k) {
        const auto a = static_cast<std::size_t>(k);
        const auto c = static_cast<std::size_t>((k + 1) % n);
        const double lo = 2.0 * kPi * k / n;
        const double hi = 2.0 * kPi * (k + 1) / n;
        if (valid[a] != valid[c]) {
            // A root may hide between the last valid angle and the edge of the valid ones (the
            // shadow's edge leaving the Earth's outline): find that edge and look there.
            double in = valid[a] ? lo : hi;
            double out = valid[a] ? hi : lo;
            for (int iteration = 0; iteration < 40; ++iteration) {
                const double mid = 0.5 * (in + out);
                bool ok = false;
                f(mid, ok);
                (ok ? in : out) = mid;
            }
            bool ok = false;
            const double vEdge = f(in, ok);
            const double vValid = values[valid[a] ? a : c];
            if (!ok || (vEdge < 0.0) == (vValid < 0.0)) continue;
            const auto root = valid[a] ? bisect(lo, in, vValid < 0.0) : bisect(in, hi, vEdge < 0.0);
            if (root) roots.push_back(*root);
            continue;
        }
        if (!valid[a] || (values[a] < 0.0) == (values[c] < 0.0)) continue;
        if (auto root = bisect(lo, hi, values[a] < 0.0)) roots.push_back(*root);
    }
    return roots;
}

// Elements straight from the ephemeris until the eclipse's span is known, then from a series.
class PathBuilder {
  public:
    PathBuilder(const SkyEphemeris& eph, double deltaTDays) : eph_(eph), deltaT_(deltaTDays) {}

    void UseSeries(double from, double to) { series_.emplace(eph_, deltaT_, from, to, kStep); }
    Besselian At(double t) const { return series_ ? series_->At(t) : BesselianAt(eph_, t, deltaT_); }
    Moment MomentAt(double t) const { return {At(t), At(t - kDelta), At(t + kDelta)}; }

  private:
    const SkyEphemeris& eph_;
    double deltaT_;
    std::optional<BesselianSeries> series_;
};

double AxisDistance2(const Besselian& b) {
    return b.x * b.x + b.y * b.y;
}

// Whether the penumbra may touch the Earth (generous: the outline taken as its outer circle).
bool PenumbraNearEarth(const Besselian& b) {
    const double r = std::hypot(b.x, b.y / b.Rho1());
    return r - 1.0 < b.l1 / b.Rho1() + 0.01;
}

// The last instant from t in direction dir (+1 or -1) for which test holds, to a second.
double Extent(const PathBuilder& pb, double t, double dir,
              const std::function<bool(const Besselian&)>& test) {
    double inside = t;
    double step = 10.0 * kMinute;
    double outside = t + dir * step;
    while (test(pb.At(outside))) {
        inside = outside;
        outside += dir * step;
        if (std::fabs(outside - t) > 0.4) return inside;
    }
    while (std::fabs(outside - inside) > kSecond) {
        const double mid = 0.5 * (inside + outside);
        (test(pb.At(mid)) ? inside : outside) = mid;
    }
    return inside;
}

// One limit point of a shadow cone at a moment: the place the shadow's edge touches at this
// instant only (its distance from the edge is stationary in time), on the left (north) or right
// side of the shadow's motion.
std::array<std::optional<GeoPoint>, 2> LimitsAt(const Moment& m, Cone cone) {
    const double vx = m.after.x - m.before.x;
    const double vy = m.after.y - m.before.y;
    auto rate = [&](double q, bool& ok) {
        Vec3 p{};
        ok = EdgePoint(m.now, cone, q, p);
        return ok ? EdgeRate(m, p, cone) : 0.0;
    };
    std::array<std::optional<GeoPoint>, 2> out;  // north (left of the motion), south
    for (double q : CircleRoots(rate, 48)) {
        const bool left = vx * std::sin(q) - vy * std::cos(q) > 0.0;
        Vec3 p{};
        if (!out[left ? 0 : 1] && EdgePoint(m.now, cone, q, p))
            out[left ? 0 : 1] = GeodeticOf(p, m.now.sidereal);
    }
    return out;
}

// Both limits of a cone at an instant, computed once for the two lines that ask for them.
class LimitCache {
  public:
    LimitCache(const PathBuilder& pb, Cone cone) : pb_(pb), cone_(cone) {}
    std::optional<GeoPoint> At(double t, const Moment* m, bool north) {
        auto found = cache_.find(t);
        if (found == cache_.end()) found = cache_.emplace(t, LimitsAt(m ? *m : pb_.MomentAt(t), cone_)).first;
        return found->second[north ? 0 : 1];
    }

  private:
    const PathBuilder& pb_;
    Cone cone_;
    std::map<double, std::array<std::optional<GeoPoint>, 2>> cache_;
};

// A limit line sampled at the base step, refined where neighbours lie far apart and towards the
// ends, cut where it stops.
std::vector<Polyline> LimitLine(LimitCache& cache, const std::vector<double>& times,
                                const std::vector<Moment>& moments, bool north) {
    struct Sample {
        double t;
        std::optional<GeoPoint> p;
    };
    std::vector<Sample> samples;
    auto at = [&](double t) { return cache.At(t, nullptr, north); };
    std::function<void(const Sample&, const Sample&, int)> refine = [&](const Sample& a, const Sample& b,
                                                                        int depth) {
        if (depth == 0) return;
        const bool both = a.p && b.p;
        if (both && DistanceKm(*a.p, *b.p) <= kMaxSpacingKm) return;
        if (!a.p && !b.p) return;
        const Sample mid{0.5 * (a.t + b.t), at(0.5 * (a.t + b.t))};
        refine(a, mid, depth - 1);
        samples.push_back(mid);
        refine(mid, b, depth - 1);
    };
    for (std::size_t k = 0; k < times.size(); ++k) {
        const Sample s{times[k], cache.At(times[k], &moments[k], north)};
        if (!samples.empty()) refine(samples.back(), s, 7);
        samples.push_back(s);
    }
    std::vector<Polyline> lines;
    bool open = false;
    for (const Sample& s : samples) {
        if (!s.p) {
            open = false;
            continue;
        }
        if (!open) lines.emplace_back();
        open = true;
        lines.back().push_back(*s.p);
    }
    std::erase_if(lines, [](const Polyline& l) { return l.size() < 2; });
    return lines;
}

// The curves where the penumbra's edge crosses the Earth's outline (the eclipse begins or ends
// with the Sun on the horizon) and where greatest eclipse falls on the horizon.
std::vector<HorizonCurve> HorizonCurves(const std::vector<Moment>& moments) {
    struct Open {
        HorizonEvent event;
        bool sunrise;
        std::size_t lastStep;
        std::size_t index;
    };
    std::vector<HorizonCurve> curves;
    std::vector<Open> open;
    auto add = [&](HorizonEvent event, bool sunrise, std::size_t step, const GeoPoint& g) {
        for (Open& o : open) {
            if (o.event == event && o.sunrise == sunrise && o.lastStep + 1 == step &&
                DistanceKm(curves[o.index].line.back(), g) < 3000.0) {
                curves[o.index].line.push_back(g);
                o.lastStep = step;
                return;
            }
        }
        curves.push_back({event, sunrise, {g}});
        open.push_back({event, sunrise, step, curves.size() - 1});
    };
    for (std::size_t step = 0; step < moments.size(); ++step) {
        const Moment& m = moments[step];
        const Besselian& b = m.now;
        auto edge = [&](double e, bool& ok) {
            ok = true;
            return std::hypot(b.x - std::cos(e), b.y - b.Rho1() * std::sin(e)) - b.l1;
        };
        for (double e : CircleRoots(edge, 360)) {
            const Vec3 p = LimbPoint(b, e);
            const bool begins = EdgeRate(m, p, kPenumbra) < 0.0;
            add(begins ? HorizonEvent::Begins : HorizonEvent::Ends, ZetaRate(m, p) > 0.0, step,
                GeodeticOf(p, b.sidereal));
        }
        auto closest = [&](double e, bool& ok) {
            ok = true;
            return EdgeRate(m, LimbPoint(b, e), kPenumbra);
        };
        for (double e : CircleRoots(closest, 360)) {
            const Vec3 p = LimbPoint(b, e);
            if (EdgeMargin(b, p, kPenumbra) >= 0.0) continue;
            add(HorizonEvent::Greatest, ZetaRate(m, p) > 0.0, step, GeodeticOf(p, b.sidereal));
        }
    }
    std::erase_if(curves, [](const HorizonCurve& c) { return c.line.size() < 2; });
    return curves;
}

// Azimuthal equidistant projection about a centre, for the union of footprints in one plane.
class Azimuthal {
  public:
    explicit Azimuthal(const GeoPoint& centre) : lat0_(centre.lat * kDeg), lon0_(centre.lon * kDeg) {}

    PlanePoint Forward(const GeoPoint& g) const {
        const double phi = g.lat * kDeg;
        const double dl = g.lon * kDeg - lon0_;
        const double cosc = std::sin(lat0_) * std::sin(phi) + std::cos(lat0_) * std::cos(phi) * std::cos(dl);
        const double c = std::acos(std::clamp(cosc, -1.0, 1.0));
        const double k = c < 1e-12 ? 1.0 : c / std::sin(c);
        return {k * std::cos(phi) * std::sin(dl),
                k * (std::cos(lat0_) * std::sin(phi) - std::sin(lat0_) * std::cos(phi) * std::cos(dl))};
    }

    GeoPoint Inverse(const PlanePoint& p) const {
        const double c = std::hypot(p.x, p.y);
        if (c < 1e-12) return {lat0_ / kDeg, WrapLongitude(lon0_ / kDeg)};
        const double phi = std::asin(
            std::clamp(std::cos(c) * std::sin(lat0_) + p.y * std::sin(c) * std::cos(lat0_) / c, -1.0, 1.0));
        const double lam = lon0_ + std::atan2(p.x * std::sin(c), c * std::cos(lat0_) * std::cos(c) -
                                                                     p.y * std::sin(lat0_) * std::sin(c));
        return {phi / kDeg, WrapLongitude(lam / kDeg)};
    }

  private:
    double lat0_, lon0_;
};

bool InsideRing(const PlaneRing& ring, const PlanePoint& p) {
    bool inside = false;
    for (std::size_t a = 0, b = ring.size() - 1; a < ring.size(); b = a++) {
        if ((ring[a].y > p.y) != (ring[b].y > p.y) &&
            p.x < (ring[b].x - ring[a].x) * (p.y - ring[a].y) / (ring[b].y - ring[a].y) + ring[a].x) {
            inside = !inside;
        }
    }
    return inside;
}

// The footprint of a shadow cone on the sunlit Earth at one instant, in the plane of the union:
// the cone's circle (its radius taken at each point's own height) clipped to the Earth's outline.
PlaneRing Footprint(const Besselian& b, Cone cone, int vertices, const Azimuthal& proj) {
    using P2 = std::array<double, 2>;
    std::vector<P2> circle;
    double reach = 0.0;  // the largest distance of a vertex from the axis
    for (int k = 0; k < vertices; ++k) {
        const double q = 2.0 * kPi * k / vertices;
        Vec3 p{};
        double r = Radius(b, cone, 0.0);
        if (EdgePoint(b, cone, q, p)) r = Radius(b, cone, Dot(p, b.k));
        circle.push_back({b.x + r * std::cos(q), b.y + r * std::sin(q)});
        reach = std::max(reach, r);
    }
    // Clip against the outline (convex) edge by edge, skipping the edges that every point is inside of.
    const double rho1 = b.Rho1();
    const int outline = 360;
    std::vector<P2> corners;
    corners.reserve(outline + 1);
    for (int e = 0; e <= outline; ++e) {
        const double a = 2.0 * kPi * e / outline;
        corners.push_back({std::cos(a), rho1 * std::sin(a)});
    }
    std::vector<P2> poly = circle;
    std::vector<P2> next;
    std::vector<double> sides;
    for (int e = 0; e < outline && !poly.empty(); ++e) {
        const P2& A = corners[static_cast<std::size_t>(e)];
        const P2& B = corners[static_cast<std::size_t>(e) + 1];
        // The whole circle on the inner side of this edge's line: nothing to cut.
        const double edgeLength = std::hypot(B[0] - A[0], B[1] - A[1]);
        const double centreSide = ((B[0] - A[0]) * (b.y - A[1]) - (B[1] - A[1]) * (b.x - A[0])) / edgeLength;
        if (centreSide >= reach) continue;
        sides.clear();
        bool allInside = true;
        for (const P2& p : poly) {
            sides.push_back((B[0] - A[0]) * (p[1] - A[1]) - (B[1] - A[1]) * (p[0] - A[0]));
            allInside = allInside && sides.back() >= 0.0;
        }
        if (allInside) continue;
        next.clear();
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const std::size_t prevIndex = (k + poly.size() - 1) % poly.size();
            const P2& cur = poly[k];
            const P2& prev = poly[prevIndex];
            const double sc = sides[k];
            const double sp = sides[prevIndex];
            if ((sc >= 0.0) != (sp >= 0.0)) {
                const double f = sp / (sp - sc);
                next.push_back({prev[0] + f * (cur[0] - prev[0]), prev[1] + f * (cur[1] - prev[1])});
            }
            if (sc >= 0.0) next.push_back(cur);
        }
        std::swap(poly, next);
    }
    PlaneRing ring;
    for (const P2& p : poly) {
        Vec3 g{};
        double zeta = 0.0;
        const double s = 1.0 - 1e-9;
        if (!EarthPointOnAxis(b, s * p[0], s * p[1], g, zeta)) continue;
        ring.push_back(proj.Forward(GeodeticOf(g, b.sidereal)));
    }
    return ring;
}

std::vector<GeoPolygon> Region(const GeosContext& geos, std::vector<GeosContext::Geometry> parts,
                               const Azimuthal& proj) {
    std::vector<GeoPolygon> out;
    if (parts.empty()) return out;
    const GeosContext::Geometry all = geos.Union(std::move(parts));
    const PlanePoint north = proj.Forward({90.0, 0.0});
    const PlanePoint south = proj.Forward({-90.0, 0.0});
    for (const PlanePolygon& polygon : geos.Polygons(all.get())) {
        auto lonLat = [&](const PlaneRing& ring) {
            Polyline line;
            for (const PlanePoint& p : ring) line.push_back(proj.Inverse(p));
            return line;
        };
        std::vector<Polyline> holes;
        for (std::size_t k = 1; k < polygon.size(); ++k) holes.push_back(lonLat(polygon[k]));
        int pole = 0;
        auto holds = [&](const PlanePoint& p) {
            if (!InsideRing(polygon.front(), p)) return false;
            for (std::size_t k = 1; k < polygon.size(); ++k) {
                if (InsideRing(polygon[k], p)) return false;
            }
            return true;
        };
        if (holds(north)) pole = 1;
        if (holds(south)) pole = -1;
        for (GeoPolygon& g : RingToPolygons(lonLat(polygon.front()), pole, holes))
            out.push_back(std::move(g));
    }
    return out;
}

}  // namespace

SolarPath ComputeSolarPath(const SkyEphemeris& eph, double jdTT, double deltaTDays) {
    PathBuilder pb(eph, deltaTDays);
    SolarPath path;

    // Greatest eclipse: the shadow axis closest to the Earth's centre.
    const double tg = GoldenMinimum([&](double t) { return AxisDistance2(pb.At(t)); }, jdTT - 0.05,
                                    jdTT + 0.05, 0.05 * kSecond);
    const Besselian bg = pb.At(tg);
    path.greatestTT = tg;
    path.greatestUT = tg - deltaTDays;
    {
        Vec3 p{};
        double zeta = 0.0;
        path.central = EarthPointOnAxis(bg, bg.x, bg.y, p, zeta);
        if (!path.central) {
            // The point of the Earth's outline nearest to the axis.
            const double e0 = std::atan2(bg.y / bg.Rho1(), bg.x);
            auto distance2 = [&](double e) {
                const double dx = std::cos(e) - bg.x;
                const double dy = bg.Rho1() * std::sin(e) - bg.y;
                return dx * dx + dy * dy;
            };
            p = LimbPoint(bg, GoldenMinimum(distance2, e0 - 0.2, e0 + 0.2, 1e-10));
        }
        path.greatest = GeodeticOf(p, bg.sidereal);
    }

    const double tBegin = Extent(pb, tg, -1.0, PenumbraNearEarth);
    const double tEnd = Extent(pb, tg, 1.0, PenumbraNearEarth);
    pb.UseSeries(tBegin, tEnd);
    std::vector<double> times;
    for (double t = tBegin; t < tEnd; t += kStep) times.push_back(t);
    times.push_back(tEnd);
    std::vector<Moment> moments;
    moments.reserve(times.size());
    for (double t : times) moments.push_back(pb.MomentAt(t));

    // Central line: where the axis meets the Earth, with its ends found to a second.
    auto axisHits = [](const Besselian& b) {
        Vec3 p{};
        double zeta = 0.0;
        return EarthPointOnAxis(b, b.x, b.y, p, zeta);
    };
    auto centralPoint = [&](const Besselian& b) {
        Vec3 p{};
        double zeta = 0.0;
        EarthPointOnAxis(b, b.x, b.y, p, zeta);
        return TimedPoint{b.t - deltaTDays, GeodeticOf(p, b.sidereal), b.l2 - zeta * b.tanf2 < 0.0};
    };
    if (path.central) {
        const double c1 = Extent(pb, tg, -1.0, axisHits);
        const double c2 = Extent(pb, tg, 1.0, axisHits);
        path.centralLine.push_back(centralPoint(pb.At(c1)));
        for (std::size_t k = 0; k < times.size(); ++k) {
            if (times[k] > c1 && times[k] < c2) path.centralLine.push_back(centralPoint(moments[k].now));
        }
        path.centralLine.push_back(centralPoint(pb.At(c2)));
        const double mark = 10.0 * kMinute;
        for (double ut = std::ceil((c1 - deltaTDays) / mark) * mark; ut <= c2 - deltaTDays; ut += mark) {
            path.marks.push_back(centralPoint(pb.At(ut + deltaTDays)));
        }
    }

    LimitCache umbra(pb, kUmbra), penumbra(pb, kPenumbra);
    path.northUmbral = LimitLine(umbra, times, moments, true);
    path.southUmbral = LimitLine(umbra, times, moments, false);
    path.northPenumbral = LimitLine(penumbra, times, moments, true);
    path.southPenumbral = LimitLine(penumbra, times, moments, false);
    path.horizon = HorizonCurves(moments);

    if (path.central && !path.northUmbral.empty() && !path.southUmbral.empty()) {
        // Across the path at greatest eclipse: to the nearest piece of each limit (a hybrid path's
        // limits meet where it turns from annular to total).
        auto nearest = [&](const std::vector<Polyline>& pieces) {
            double best = HUGE_VAL;
            for (const Polyline& l : pieces) best = std::min(best, DistanceToPolylineKm(path.greatest, l));
            return best;
        };
        path.pathWidthKm = nearest(path.northUmbral) + nearest(path.southUmbral);
    }

    // Regions: unions of the footprints, in a plane centred on the Sun's place at greatest eclipse
    // (every sunlit place of the eclipse lies well within a half-turn of it).
    const Vec3 sun = eph.SunXYZ(tg);
    const Azimuthal proj(GeodeticOf(
        {sun[0], sun[1], sun[2] / ((1.0 - kEarthFlattening) * (1.0 - kEarthFlattening))}, bg.sidereal));
    const GeosContext geos;
    {
        std::vector<GeosContext::Geometry> parts;
        for (const Moment& m : moments) {
            const PlaneRing ring = Footprint(m.now, kPenumbra, 144, proj);
            if (ring.size() >= 3) parts.push_back(geos.Polygon(ring));
        }
        path.penumbralRegion = Region(geos, std::move(parts), proj);
    }
    {
        std::vector<GeosContext::Geometry> parts;
        auto umbraTouches = [](const Besselian& b) {
            const double r = std::hypot(b.x, b.y / b.Rho1());
            return r - 1.0 < std::fabs(b.l2) / b.Rho1() + 0.002;
        };
        if (umbraTouches(bg)) {
            const double u1 = Extent(pb, tg, -1.0, umbraTouches);
            const double u2 = Extent(pb, tg, 1.0, umbraTouches);
            // With the strip between the limits the footprints only shape the path's ends.
            const bool strip = path.northUmbral.size() == 1 && path.southUmbral.size() == 1;
            const double step = (strip ? 30.0 : 15.0) * kSecond;
            for (double t = u1; t <= u2 + 0.5 * step; t += step) {
                const PlaneRing ring = Footprint(pb.At(std::min(t, u2)), kUmbra, 48, proj);
                if (ring.size() >= 3) parts.push_back(geos.Polygon(ring));
            }
        }
        if (path.northUmbral.size() == 1 && path.southUmbral.size() == 1) {
            // The strip between the limits, so that a narrow path has no gaps between footprints.
            PlaneRing strip;
            for (const GeoPoint& g : path.northUmbral.front()) strip.push_back(proj.Forward(g));
            const Polyline& south = path.southUmbral.front();
            for (auto it = south.rbegin(); it != south.rend(); ++it) strip.push_back(proj.Forward(*it));
            parts.push_back(geos.Polygon(strip));
        }
        path.umbralRegion = Region(geos, std::move(parts), proj);
    }
    return path;
}

}  // namespace corvane::sky
