#include "generator/planet_tables.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "generator/bodies.hpp"
#include "generator/encoding.hpp"
#include "generator/root_search.hpp"
#include "generator/schema.hpp"

namespace corvane::generator {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kStationTolerance = 1e-7;  // days
constexpr double kDistanceTolerance = 1e-7;
// Tolerance of the searches in a cheaper frame, which only hand an approximate zero to the refinement.
constexpr double kApproximateTolerance = 1e-5;

struct Vec3 {
    double x, y, z;
};

double Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Direction(double lon, double lat) {
    const double l = lon * kRad, b = lat * kRad;
    return {std::cos(b) * std::cos(l), std::cos(b) * std::sin(l), std::sin(b)};
}

// Rate of the unit direction vector (per day) from the longitude and latitude rates.
Vec3 DirectionRate(const Position& p) {
    const double l = p.lon * kRad, b = p.lat * kRad, dl = p.dlon * kRad, db = p.dlat * kRad;
    return {-std::sin(b) * db * std::cos(l) - std::cos(b) * std::sin(l) * dl,
            -std::sin(b) * db * std::sin(l) + std::cos(b) * std::cos(l) * dl, std::cos(b) * db};
}

// d/dt of the cosine of the angle between two moving directions.
double CosSeparationRate(const Position& a, const Position& b) {
    return Dot(DirectionRate(a), Direction(b.lon, b.lat)) + Dot(Direction(a.lon, a.lat), DirectionRate(b));
}

struct Station {
    double jd = 0;  // 0 when there is none
    double lon = 0;
    double lat = 0;
};

// The station reached from `anchor` scanning in `direction`: the zero of the apparent longitude rate.
// The scan runs in the mean frame, whose rate lacks only the nutation's (at most 0.15" a day);
// the zero is found in the apparent frame.
// The walk over the grid may leave out up to half the shortest retrograde arc: the rate changes
// sign at most once there.
Station FindStation(const SweSession& swe, const BodyInfo& body, double anchor, double direction,
                    double step) {
    const int se = body.se;
    const ScalarFunction meanRate = [&](double t) { return swe.ApparentMean(t, se).dlon; };
    const ScalarFunction rate = [&](double t) { return swe.Apparent(t, se).dlon; };
    const auto t = FindSignChangeFromVia(rate, meanRate, anchor, direction, step, 200.0, kStationTolerance,
                                         0.5 * body.minStationGap);
    if (!t) return {};
    const Position p = swe.ApparentPlace(*t, se);
    return {*t, p.lon, p.lat};
}

void SetStations(RowBuilder& row, double jd, const Station& s1, const Station& s2) {
    const auto dj = [jd](const Station& s) { return s.jd > 0 ? s.jd - jd : 0.0; };
    row.Set("JDS1", s1.jd).Set("JDS2", s2.jd).Set("dJDS1", dj(s1)).Set("dJDS2", dj(s2));
    row.Set("lS1", EncodeLongitude(s1.lon)).Set("bS1", EncodeAngle(s1.lat));
    row.Set("lS2", EncodeLongitude(s2.lon)).Set("bS2", EncodeAngle(s2.lat));
}

// Nearest (rising rate) or furthest (falling rate) instant near an event, with the position there.
void SetExtremeDistance(const SweSession& swe, int se, double jd, double step, double reach, bool nearest,
                        RowBuilder& row) {
    // The distance rate is the same in every frame; the J2000 frame is the cheapest to scan.
    const ScalarFunction cheapRate = [&](double t) { return swe.GeometricJ2000Rates(t, se).ddist; };
    const auto approximate = FindSignChangeNear(cheapRate, jd, step, reach, nearest, kApproximateTolerance);
    if (!approximate) {
        row.Set("JD1", 0.0).Set("l1", std::int64_t{0}).Set("b1", std::int64_t{0}).Set("r1", std::int64_t{0});
        return;
    }
    // Refined with the rate of date, which differs from the J2000 one by rounding in the library.
    const ScalarFunction rate = [&](double t) { return swe.Geometric(t, se).ddist; };
    const double t1 = RefineNear(rate, cheapRate, *approximate, 0.1, 1.0, kDistanceTolerance);
    const Position p = swe.ApparentPlace(t1, se);
    const Position g = swe.GeometricJ2000Rates(t1, se);
    row.Set("JD1", t1)
        .Set("l1", EncodeLongitude(p.lon))
        .Set("b1", EncodeAngle(p.lat))
        .Set("r1", EncodeDistance(g.dist));
}

// Longitude of a planet minus that of the Sun minus theta, wrapped, with its rate (the nutation,
// common to both, drops out).
EventFunction SunDifference(const SweSession& swe, int se, double theta) {
    return [&swe, se, theta](double t) {
        const Position p = swe.ApparentMean(t, se);
        const Position s = swe.ApparentMean(t, kSeSun);
        return FnValue{WrapDegrees(p.lon - s.lon - theta), p.dlon - s.dlon};
    };
}

ScanSettings SunScan(const BodyInfo& body) {
    ScanSettings scan{DifferenceRateBound(body.maxRate, body.minRate, kSunMaxRate, kSunMinRate), 1.0, 1e-8};
    // The Sun outruns Mars and the planets beyond even at their fastest: the difference only falls.
    if (body.maxRate < kSunMinRate) scan.monotonic = -1;
    scan.maxAccel = body.maxAccel + kSunMaxAccel;
    return scan;
}

bool InRange(double t, double from, double to) {
    return t >= from && t < to;
}

// Greatest elongation between two consecutive conjunctions: the maximum of the great-circle
// angle between planet and Sun (not of the longitude difference). The search stays with the
// apparent rates of date: near the maximum the rate's zero is flat, and the nutation terms of the
// mean frame's rates would move it by a few tenths of a second for Venus.
std::optional<double> GreatestElongation(const SweSession& swe, int se, double c1, double c2) {
    // Rate of cos(elongation): negative while the elongation grows.
    const ScalarFunction rate = [&](double t) {
        return CosSeparationRate(swe.Apparent(t, se), swe.Apparent(t, kSeSun));
    };
    const double margin = 0.05 * (c2 - c1);
    const double lo = c1 + margin, hi = c2 - margin;
    const double glo = rate(lo), ghi = rate(hi);
    if (glo < 0 && ghi > 0) return BrentZero(rate, lo, glo, hi, ghi, 1e-6);
    // Unusual shape: scan the whole interval and keep the largest maximum.
    std::optional<double> best;
    double bestElongation = -1;
    double t = c1, g = rate(c1);
    for (double tn = c1 + 1; t < c2; tn += 1) {
        tn = std::min(tn, c2);
        const double gn = rate(tn);
        if (g < 0 && gn >= 0) {
            const double te = BrentZero(rate, t, g, tn, gn, 1e-6);
            const Position p = swe.ApparentMean(te, se), s = swe.ApparentMean(te, kSeSun);
            const double e = Separation(p.lon, p.lat, s.lon, s.lat);
            if (e > bestElongation) {
                bestElongation = e;
                best = te;
            }
        }
        t = tn;
        g = gn;
    }
    return best;
}

}  // namespace

double Separation(double lon1, double lat1, double lon2, double lat2) {
    const Vec3 a = Direction(lon1, lat1), b = Direction(lon2, lat2);
    const Vec3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    // atan2 of sine and cosine keeps full precision for small angles.
    return std::atan2(std::sqrt(Dot(c, c)), Dot(a, b)) / kRad;
}

void ComputeInnerPlanet(const SweSession& swe, int code, double jdFrom, double jdTo, bool table00,
                        bool table01, TaskOutput& out) {
    const BodyInfo& body = Body(code);
    const double margin = body.synodic + 5.0;
    const auto roots =
        FindRoots(SunDifference(swe, body.se, 0.0), jdFrom - margin, jdTo + margin, SunScan(body));
    struct Conjunction {
        double jd;
        bool inferior;
    };
    std::vector<Conjunction> conjunctions;
    for (double t : roots) {
        const bool inferior =
            swe.GeometricJ2000Rates(t, body.se).dist < swe.GeometricJ2000Rates(t, kSeSun).dist;
        conjunctions.push_back({t, inferior});
    }

    if (table00) {
        auto& rows = out.RowsOf(0);
        for (const auto& c : conjunctions) {
            if (!InRange(c.jd, jdFrom, jdTo)) continue;
            const Position p = swe.Apparent(c.jd, body.se);
            const Position g = swe.GeometricJ2000Rates(c.jd, body.se);
            RowBuilder row(0);
            row.Set("Body", std::int64_t{code}).Set("JD", c.jd).Set("l", EncodeLongitude(p.lon));
            row.Set("b", EncodeAngle(p.lat))
                .Set("r", EncodeDistance(g.dist))
                .Set("dJD", swe.DeltaTSeconds(c.jd));
            SetExtremeDistance(swe, body.se, c.jd, 5.0, 25.0, c.inferior, row);
            Station s1, s2;
            if (c.inferior && p.dlon < 0) {
                s1 = FindStation(swe, body, c.jd, -1.0, 1.0);
                s2 = FindStation(swe, body, c.jd, +1.0, 1.0);
            }
            SetStations(row, c.jd, s1, s2);
            rows.push_back(row.Take());
        }
    }

    if (table01) {
        auto& rows = out.RowsOf(1);
        for (std::size_t i = 0; i + 1 < conjunctions.size(); ++i) {
            const auto t = GreatestElongation(swe, body.se, conjunctions[i].jd, conjunctions[i + 1].jd);
            if (!t || !InRange(*t, jdFrom, jdTo)) continue;
            const Position p = swe.ApparentPlace(*t, body.se);
            const Position s = swe.ApparentPlace(*t, kSeSun);
            const Position g = swe.GeometricJ2000Rates(*t, body.se);
            RowBuilder row(1);
            row.Set("Body", std::int64_t{code}).Set("JD", *t).Set("l", EncodeLongitude(p.lon));
            row.Set("b", EncodeAngle(p.lat))
                .Set("r", EncodeDistance(g.dist))
                .Set("dJD", swe.DeltaTSeconds(*t));
            row.Set("mag", EncodeMagnitude(swe.Magnitude(*t, body.se)));
            row.Set("Elongation", EncodeAngle(Separation(p.lon, p.lat, s.lon, s.lat)));
            row.Set("Dir", std::string(WrapDegrees(p.lon - s.lon) > 0 ? "E" : "W"));
            rows.push_back(row.Take());
        }
    }
}

void ComputeOuterPlanet(const SweSession& swe, int code, double jdFrom, double jdTo, bool table02,
                        bool table03, TaskOutput& out) {
    const BodyInfo& body = Body(code);
    const double reach = code == 3 ? 60.0 : 120.0;
    const double stationStep = code == 3 ? 2.0 : 4.0;
    for (const int table : {2, 3}) {
        if ((table == 2 && !table02) || (table == 3 && !table03)) continue;
        const bool opposition = table == 3;
        auto& rows = out.RowsOf(table);
        const auto roots = FindRoots(SunDifference(swe, body.se, opposition ? 180.0 : 0.0), jdFrom - 2.0,
                                     jdTo + 2.0, SunScan(body));
        for (double t : roots) {
            if (!InRange(t, jdFrom, jdTo)) continue;
            const Position p = swe.Apparent(t, body.se);
            const Position g = swe.GeometricJ2000Rates(t, body.se);
            RowBuilder row(table);
            row.Set("Body", std::int64_t{code}).Set("JD", t).Set("l", EncodeLongitude(p.lon));
            row.Set("b", EncodeAngle(p.lat))
                .Set("r", EncodeDistance(g.dist))
                .Set("dJD", swe.DeltaTSeconds(t));
            SetExtremeDistance(swe, body.se, t, 10.0, reach, opposition, row);
            if (opposition) {
                row.Set("mag", EncodeMagnitude(swe.Magnitude(t, body.se)));
                Station s1, s2;
                if (p.dlon < 0) {
                    s1 = FindStation(swe, body, t, -1.0, stationStep);
                    s2 = FindStation(swe, body, t, +1.0, stationStep);
                }
                SetStations(row, t, s1, s2);
            }
            rows.push_back(row.Take());
        }
    }
}

namespace {

struct Apsis {
    double jd;
    bool perihelion;
    double r;
};

// Neptune's heliocentric distance wobbles with the Sun's motion about the barycentre, which
// splits some passages into clusters of close extrema. A cluster (gaps below a quarter period)
// stands for one passage: keep the deepest minimum or highest maximum of the majority kind.
std::vector<Apsis> ReduceClusters(const std::vector<Apsis>& all, double maxGap) {
    std::vector<Apsis> kept;
    std::size_t i = 0;
    while (i < all.size()) {
        std::size_t j = i + 1;
        while (j < all.size() && all[j].jd - all[j - 1].jd < maxGap) ++j;
        int perihelia = 0;
        for (std::size_t k = i; k < j; ++k) perihelia += all[k].perihelion ? 1 : 0;
        const int aphelia = static_cast<int>(j - i) - perihelia;
        bool kind = perihelia > aphelia;
        if (perihelia == aphelia) kind = kept.empty() ? all[i].perihelion : !kept.back().perihelion;
        std::optional<Apsis> best;
        for (std::size_t k = i; k < j; ++k) {
            if (all[k].perihelion != kind) continue;
            if (!best || (kind ? all[k].r < best->r : all[k].r > best->r)) best = all[k];
        }
        kept.push_back(*best);
        i = j;
    }
    return kept;
}

}  // namespace

void ComputeApsides(const SweSession& swe, int code, double jdFrom, double jdTo, TaskOutput& out) {
    const BodyInfo& body = Body(code);
    const bool neptune = code == 7;
    const double step = (code == 6 || neptune) ? 10.0 : body.period / 12.0;
    const double margin = neptune ? body.period : 2.0 * step;
    // Scanned in the J2000 frame (the distance does not depend on the frame); the zeros are those
    // of the rate of date, which differs from the J2000 one by rounding in the library, on the
    // intervals of the same grid.
    const ScalarFunction cheapRate = [&](double t) { return swe.HeliocentricJ2000Rates(t, body.se).ddist; };
    const ScalarFunction rate = [&](double t) { return swe.Heliocentric(t, body.se).ddist; };

    CheapGrid grid;
    for (double t = jdFrom - margin;; t += step) {
        grid.t.push_back(t);
        grid.g.push_back(cheapRate(t));
        if (t >= jdTo + margin) break;
    }
    std::vector<Apsis> found;
    for (std::size_t k = 0; k + 1 < grid.t.size(); ++k) {
        if ((grid.g[k] < 0) == (grid.g[k + 1] < 0)) continue;
        const auto te = GridZero(rate, grid, k, kDistanceTolerance);
        if (!te || (!found.empty() && found.back().jd == *te)) continue;
        found.push_back({*te, grid.g[k] < 0, swe.HeliocentricJ2000Rates(*te, body.se).dist});
    }
    if (neptune) found = ReduceClusters(found, body.period / 4.0);

    auto& rows = out.RowsOf(4);
    for (const auto& a : found) {
        if (!InRange(a.jd, jdFrom, jdTo)) continue;
        const Position h = swe.Heliocentric(a.jd, body.se);
        const Position j2000 = swe.HeliocentricJ2000(a.jd, body.se);
        RowBuilder row(4);
        row.Set("Body", std::int64_t{code}).Set("JD", a.jd).Set("l", EncodeLongitude(h.lon));
        row.Set("b", EncodeAngle(h.lat)).Set("r", EncodeDistance(h.dist));
        row.Set("l_J2000", EncodeLongitude(j2000.lon)).Set("b_J2000", EncodeAngle(j2000.lat));
        row.Set("dJD", swe.DeltaTSeconds(a.jd)).Set("Type", std::string(a.perihelion ? "P" : "A"));
        rows.push_back(row.Take());
    }
}

void ComputePairConjunctions(const SweSession& swe, int code1, int code2, double jdFrom, double jdTo,
                             TaskOutput& out) {
    const BodyInfo& b1 = Body(code1);
    const BodyInfo& b2 = Body(code2);
    // In the mean frame: the nutation drops out of the difference.
    const EventFunction difference = [&](double t) {
        const Position p1 = swe.ApparentMean(t, b1.se);
        const Position p2 = swe.ApparentMean(t, b2.se);
        return FnValue{WrapDegrees(p1.lon - p2.lon), p1.dlon - p2.dlon};
    };
    ScanSettings scan{DifferenceRateBound(b1.maxRate, b1.minRate, b2.maxRate, b2.minRate), 0.5, 1e-8};
    // The difference's acceleration is bounded by the sum of the two bodies' bounds.
    scan.maxAccel = b1.maxAccel + b2.maxAccel;
    const auto roots = FindRoots(difference, jdFrom - 1.0, jdTo + 1.0, scan);

    // Rate of the cosine of the separation: it falls through zero at the closest approach.
    const ScalarFunction approach = [&](double t) {
        return CosSeparationRate(swe.ApparentMean(t, b1.se), swe.ApparentMean(t, b2.se));
    };
    auto& rows = out.RowsOf(7);
    for (double t : roots) {
        if (!InRange(t, jdFrom, jdTo)) continue;
        const Position p1 = swe.ApparentPlace(t, b1.se), p2 = swe.ApparentPlace(t, b2.se);
        const Position g1 = swe.GeometricJ2000Rates(t, b1.se), g2 = swe.GeometricJ2000Rates(t, b2.se);
        const Position sun = swe.ApparentPlace(t, kSeSun);
        RowBuilder row(7);
        row.Set("JD", t).Set("Body1", std::int64_t{code1}).Set("Body2", std::int64_t{code2});
        row.Set("l", EncodeLongitude(p1.lon)).Set("b1", EncodeAngle(p1.lat)).Set("b2", EncodeAngle(p2.lat));
        row.Set("r1", EncodeDistance(g1.dist)).Set("r2", EncodeDistance(g2.dist));
        row.Set("mag1", EncodeMagnitude(swe.Magnitude(t, b1.se)))
            .Set("mag2", EncodeMagnitude(swe.Magnitude(t, b2.se)));
        const auto closest = FindSignChangeNear(approach, t, 0.5, 5.0, false, 1e-6);
        if (closest) {
            const Position q1 = swe.ApparentMean(*closest, b1.se), q2 = swe.ApparentMean(*closest, b2.se);
            row.Set("Separation", EncodeAngle(Separation(q1.lon, q1.lat, q2.lon, q2.lat)));
        }
        row.Set("Elongation", EncodeLongitude(Norm360(sun.lon - p1.lon)));
        row.Set("dJD", swe.DeltaTSeconds(t));
        rows.push_back(row.Take());
    }
}

}  // namespace corvane::generator
