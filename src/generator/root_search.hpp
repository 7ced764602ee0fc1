#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace corvane::generator {

// Value of an event function and its rate, e.g. a longitude difference in degrees wrapped to
// (-180, 180] and its derivative in degrees per day.
struct FnValue {
    double f = 0;
    double df = 0;
};

using EventFunction = std::function<FnValue(double)>;
using ScalarFunction = std::function<double(double)>;

struct ScanSettings {
    double maxRate = 1;       // hard bound of |f'| (degrees per day)
    double minStep = 1;       // days; f' may change sign at most once per minStep
    double tolerance = 1e-8;  // days
};

// All roots of an angular event function in [t0, t1], in increasing order.
//
// Steps are Lipschitz-safe: a step of 0.9|f|/maxRate cannot cross a root, so far from events
// the scan takes large steps. Within minStep steps a sign change is a root unless f jumped by
// more than 180 degrees (the wrap of the angle). Where f' changes sign while f approaches zero,
// the extremum is located and, if f crosses zero there, the step holds two roots: tangential
// double events that a plain sign scan would miss.
std::vector<double> FindRoots(const EventFunction& fn, double t0, double t1, const ScanSettings& settings);

// One root in [a, b] where fa and fb have opposite signs: a secant start, then Newton with the
// function's rate kept inside the bracket (bisection otherwise).
double RefineRoot(const EventFunction& fn, double a, double fa, double b, double fb, double tolerance);

// Brent's method for a zero of g in [a, b]; g(a) and g(b) must have opposite signs (or be zero).
double BrentZero(const ScalarFunction& g, double a, double ga, double b, double gb, double tolerance);

// A zero of g near anchor where g changes sign in the given direction (rising: from negative to
// positive with increasing time). Scans outwards from the anchor in steps of `step`, alternately
// forwards and backwards, up to maxDistance; returns the zero nearest to the anchor.
std::optional<double> FindSignChangeNear(const ScalarFunction& g, double anchor, double step,
                                         double maxDistance, bool rising, double tolerance);

// A zero of g scanning from the anchor in one direction (+1 later, -1 earlier) in steps of
// `step`, up to maxDistance: the first place where g changes sign.
std::optional<double> FindSignChangeFrom(const ScalarFunction& g, double anchor, double direction,
                                         double step, double maxDistance, double tolerance);

// Wraps an angle to (-180, 180].
double WrapDegrees(double a);
// Normalises an angle to [0, 360).
double Norm360(double a);

}  // namespace corvane::generator
