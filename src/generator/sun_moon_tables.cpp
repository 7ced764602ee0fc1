#include "generator/sun_moon_tables.hpp"

#include <cmath>

#include "generator/calendar.hpp"
#include "generator/encoding.hpp"
#include "generator/root_search.hpp"
#include "generator/schema.hpp"
#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane::generator {

void ComputeSeasons(const SweSession& swe, int fromYear, int toYear, TaskOutput& out) {
    auto& rows = out.RowsOf(5);
    for (int year = fromYear; year <= toYear; ++year) {
        // One crossing of each point per year; in the Julian calendar of antiquity the March
        // equinox falls in April, yet always in the same calendar year.
        const double spring = swe.SolCross(0.0, JanuaryFirst(year));
        const double summer = swe.SolCross(90.0, spring + 1.0);
        const double autumn = swe.SolCross(180.0, summer + 1.0);
        const double winter = swe.SolCross(270.0, autumn + 1.0);
        RowBuilder row(5);
        row.Set("Year", static_cast<double>(YearOfJd(spring)));
        row.Set("JDSpring", spring).Set("JDSummer", summer).Set("JDAutumn", autumn).Set("JDWinter", winter);
        rows.push_back(row.Take());
    }
}

double MeanPhase(double k) {
    const double t = k / 1236.85;
    return 2451550.09766 + 29.530588861 * k + t * t * (0.00015437 + t * (-0.000000150 + t * 0.00000000073));
}

namespace {

constexpr double kMeanLunation = 29.530588861;

// The mean phase moved by the largest periodic terms of the Moon's and the Sun's anomalies and of
// the Moon's argument of latitude (J. Meeus, Astronomical Algorithms, 2nd ed. 1998, chapter 49):
// within about half an hour of the true phase instead of up to 14 hours, so that Newton's method
// starts next to the root and needs one step fewer.
double ApproximatePhase(double k, int phase) {
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    const double t = k / 1236.85;
    const double sunAnomaly = (2.5534 + 29.10535670 * k - 0.0000014 * t * t) * kRad;
    const double moonAnomaly = (201.5643 + 385.81693528 * k + 0.0107582 * t * t) * kRad;
    const double latitude = (160.7108 + 390.67050284 * k - 0.0016118 * t * t) * kRad;
    const double e = 1.0 - 0.002516 * t;
    double correction = 0;
    if (phase == 0 || phase == 2) {
        const bool full = phase == 2;
        correction = (full ? -0.40614 : -0.40720) * std::sin(moonAnomaly) +
                     (full ? 0.17302 : 0.17241) * e * std::sin(sunAnomaly) +
                     (full ? 0.01614 : 0.01608) * std::sin(2 * moonAnomaly) +
                     (full ? 0.01043 : 0.01039) * std::sin(2 * latitude) +
                     (full ? 0.00734 : 0.00739) * e * std::sin(moonAnomaly - sunAnomaly) +
                     (full ? -0.00515 : -0.00514) * e * std::sin(moonAnomaly + sunAnomaly);
    } else {
        correction = -0.62801 * std::sin(moonAnomaly) + 0.17172 * e * std::sin(sunAnomaly) -
                     0.01183 * e * std::sin(moonAnomaly + sunAnomaly) + 0.00862 * std::sin(2 * moonAnomaly) +
                     0.00804 * std::sin(2 * latitude) + 0.00454 * e * std::sin(moonAnomaly - sunAnomaly);
    }
    return MeanPhase(k) + correction;
}

// The Moon's elongation from the Sun in longitude, always increasing by more than 10 degrees a
// day, so that each phase is one simple root near its mean instant.
double SolvePhase(const SweSession& swe, int phase, double guess) {
    const double target = 90.0 * phase;
    // In the mean frame: the nutation drops out of the difference.
    const EventFunction fn = [&](double t) {
        const Position m = swe.ApparentMean(t, kSeMoon);
        const Position s = swe.ApparentMean(t, kSeSun);
        return FnValue{WrapDegrees(m.lon - s.lon - target), m.dlon - s.dlon};
    };
    double t = guess;
    for (int i = 0; i < 20; ++i) {
        const FnValue v = fn(t);
        const double step = v.f / v.df;
        t -= step;
        // Newton's error after a step s is about |f''/2f'| s^2, with f''/f' below 0.04 per day for
        // the elongation: a step under 1e-4 d leaves less than 1e-9 d, so no further call is needed.
        if (std::fabs(step) < 1e-4) {
            if (std::fabs(t - guess) < 2.0) return t;
            break;
        }
    }
    // Newton strayed: use the bracketing search around the mean instant.
    const FnValue a = fn(guess - 2.0), b = fn(guess + 2.0);
    if ((a.f < 0) == (b.f < 0))
        throw Error("The phase of the Moon near JD " + FormatFixed(guess, 5) + " was not found.");
    return RefineRoot(fn, guess - 2.0, a.f, guess + 2.0, b.f, 1e-8);
}

}  // namespace

void ComputeMoonPhases(const SweSession& swe, double jdFrom, double jdTo, TaskOutput& out) {
    auto& rows = out.RowsOf(6);
    const auto kFirst = static_cast<long>(std::floor((jdFrom - 2451550.09766) / kMeanLunation)) - 2;
    const auto kLast = static_cast<long>(std::ceil((jdTo - 2451550.09766) / kMeanLunation)) + 2;
    for (long k = kFirst; k <= kLast; ++k) {
        for (int phase = 0; phase < 4; ++phase) {
            const double jd =
                SolvePhase(swe, phase, ApproximatePhase(static_cast<double>(k) + 0.25 * phase, phase));
            if (jd < jdFrom || jd >= jdTo) continue;
            const Position m = swe.ApparentPlace(jd, kSeMoon);
            const Position g = swe.GeometricJ2000Rates(jd, kSeMoon);
            RowBuilder row(6);
            row.Set("JD", jd).Set("Type", std::int64_t{phase}).Set("l", EncodeLongitude(m.lon));
            row.Set("b", EncodeAngle(m.lat))
                .Set("r", static_cast<std::int64_t>(std::llround(g.dist * kKmPerAu)));
            row.Set("dJD", swe.DeltaTSeconds(jd));
            // Eclipse and Eclipse_mag stay NULL until the eclipse canons fill them.
            rows.push_back(row.Take());
        }
    }
}

}  // namespace corvane::generator
