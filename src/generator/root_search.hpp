#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "timecore/error.hpp"

namespace corvane::generator {

// Value of an event function and its rate, e.g. a longitude difference in degrees wrapped to
// (-180, 180] and its derivative in degrees per day.
struct FnValue {
    double f = 0;
    double df = 0;
};

using EventFunction = std::function<FnValue(double)>;
using ScalarFunction = std::function<double(double)>;

// Thrown by the finders below instead of returning a root they cannot vouch for: the bracket
// holds no sign change, or the iteration cap came before the tolerance. The message names the
// instant (JD, TT) where the search stood; the generator adds the body.
class RootSearchFailure : public Error {
  public:
    RootSearchFailure(const std::string& why, double instant);
    double Instant() const noexcept { return instant_; }

  private:
    double instant_;
};

// Iteration caps. Each is far above what a search of the generator needs (Newton and Brent take
// a few dozen steps at most, halving a bracket of a day to 1e-9 days takes 30), so reaching one
// means that the function is not what the search assumes.
inline constexpr int kRefineRootSteps = 100;
inline constexpr int kBrentZeroSteps = 200;
inline constexpr int kBisectionSteps = 200;

struct ScanSettings {
    double maxRate = 1;       // hard bound of |f'| (degrees per day)
    double minStep = 1;       // days; f' may change sign at most once per minStep
    double tolerance = 1e-8;  // days
    // +1 or -1 when f' keeps that sign throughout (an outer planet against the Sun), 0 otherwise.
    // A monotonic angle reaches its next zero only after the whole way round from the last one,
    // so after a zero the scan takes long steps at once instead of creeping away from it.
    int monotonic = 0;
    // Bound of |f''| (degrees per day squared, for steps of a day or more), 0 when unknown. With it,
    // f(t + h) stays within f'(t) h +- maxAccel h^2 / 2 of f(t), so a step that cannot reach 0 (or
    // the next zero round, 360 degrees on) is root-free as well: long steps away from a zero just
    // passed, and long steps where f moves slowly, which the rate bound alone does not allow.
    double maxAccel = 0;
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
// function's rate kept inside the bracket (bisection otherwise). Throws RootSearchFailure when
// fa and fb have the same sign or after kRefineRootSteps steps.
double RefineRoot(const EventFunction& fn, double a, double fa, double b, double fb, double tolerance);

// Brent's method for a zero of g in [a, b]: R. P. Brent, Algorithms for Minimization without
// Derivatives (Prentice-Hall 1973), chapter 4, procedure zero, in the arrangement of Press et al.,
// Numerical Recipes (2nd ed. 1992), section 9.3, zbrent. Stops when the bracket is narrower than
// 2 * kBrentRelativePrecision * |b| + tolerance. g(a) and g(b) must have opposite signs (or one
// be zero); throws RootSearchFailure otherwise or after kBrentZeroSteps steps.
double BrentZero(const ScalarFunction& g, double a, double ga, double b, double gb, double tolerance);

// Brent's relative precision of the iterate b (his macheps; the unit roundoff of a double is
// 1.1e-16): near JD 2.4e6 it keeps the bracket at a few ulps when the tolerance asks for less.
inline constexpr double kBrentRelativePrecision = 1e-16;

// A zero of g near anchor where g changes sign in the given direction (rising: from negative to
// positive with increasing time). Scans outwards from the anchor in steps of `step`, alternately
// forwards and backwards, up to maxDistance; returns the zero nearest to the anchor.
std::optional<double> FindSignChangeNear(const ScalarFunction& g, double anchor, double step,
                                         double maxDistance, bool rising, double tolerance);

// How a bracketed zero is narrowed down: Brent's method (few calls on a smooth function), or
// bisection (the midpoint of a bracket that is at most `tolerance` wide; the eclipse contacts).
enum class Refinement { Brent, Bisection };

// A zero of g scanning from the anchor in one direction (+1 later, -1 earlier) in steps of
// `step`, up to maxDistance: the first place where g changes sign, refined to the tolerance;
// nothing when g keeps its sign.
std::optional<double> FindSignChangeFrom(const ScalarFunction& g, double anchor, double direction,
                                         double step, double maxDistance, double tolerance,
                                         Refinement refinement = Refinement::Brent);

// The zero of `exact` near t0, the zero of a cheaper function that differs from it by a small,
// slowly varying amount (another frame, another model). The cheap function's slope, taken over
// ±slopeStep days, turns exact(t0) into the first step towards the zero; the step doubles until
// exact changes sign, up to maxDistance; Brent's method narrows that bracket to the tolerance.
// Throws RootSearchFailure when exact keeps its sign.
double RefineNear(const ScalarFunction& exact, const ScalarFunction& cheap, double t0, double slopeStep,
                  double maxDistance, double tolerance);

// The scan of FindSignChangeFrom(exact, ...) with few calls of exact: the grid (the same points,
// computed the same way) is walked with `cheap`, which differs from exact by a small amount;
// exact is evaluated only around the interval where cheap changes sign (a neighbour too when the
// zero lies that close to a grid point), and Brent's method runs on exact over the very interval
// that the plain scan would have bracketed. Where exact is a little noisy (the rate of a slow
// planet near its station) the zero is therefore the plain scan's own, not one nearby.
//
// `stride` (days) lets the walk leave grid points out: cheap is known to change sign at most once
// within any stretch of that length (a station of a planet follows the previous one only after the
// shortest retrograde arc, for instance), so the walk jumps towards the zero that the last two
// values predict, never further than stride, and narrows a bracket wider than one grid interval by
// regula falsi on the grid. The interval found is the first one of the plain walk all the same. A
// stride below two steps walks every point.
std::optional<double> FindSignChangeFromVia(const ScalarFunction& exact, const ScalarFunction& cheap,
                                            double anchor, double direction, double step, double maxDistance,
                                            double tolerance, double stride = 0.0);

// The first interval [k, k + 1] of a grid where g changes sign (g(t[k]) < 0 differs from
// g(t[k + 1]) < 0), with g evaluated at as few points as `stride` allows (see FindSignChangeFromVia);
// the values computed are left in `values` (NaN where g was not evaluated). Nothing when g keeps
// its sign over the whole grid.
std::optional<std::size_t> FirstSignChange(const ScalarFunction& g, const std::vector<double>& t,
                                           double stride, std::vector<double>& values);

// A grid with its values of the cheap function, for GridZero.
struct CheapGrid {
    std::vector<double> t;
    std::vector<double> g;
};

// The zero of exact over the grid interval where the plain scan of exact would have found the
// sign change that cheap shows in [grid.t[k], grid.t[k + 1]] (see FindSignChangeFromVia); the
// grid runs forwards in time. Nothing when exact shows no sign change there or next to it. Of the
// cheap values only grid.g[k] is read; exact is evaluated at grid points k - 1 to k + 2 at most.
std::optional<double> GridZero(const ScalarFunction& exact, const CheapGrid& grid, std::size_t k,
                               double tolerance);

// Halves the bracket between `near` and `far` (g(near) has the sign gNear, g(far) the other)
// until it is at most `tolerance` wide and returns its midpoint. Throws RootSearchFailure after
// kBisectionSteps halvings (a tolerance below the spacing of doubles there).
double Bisect(const ScalarFunction& g, double near, double gNear, double far, double tolerance);

// Wraps an angle to (-180, 180].
double WrapDegrees(double a);
// Normalises an angle to [0, 360).
double Norm360(double a);

}  // namespace corvane::generator
