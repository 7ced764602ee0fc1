#include "generator/root_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "generator/calendar.hpp"
#include "timecore/number_text.hpp"

namespace corvane::generator {

double WrapDegrees(double a) {
    double r = std::fmod(a, 360.0);
    if (r > 180.0) r -= 360.0;
    if (r <= -180.0) r += 360.0;
    return r;
}

double Norm360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0) r -= 360.0;
    return r;
}

namespace {

bool Negative(double v) {
    return v < 0;
}

[[noreturn]] void NoSignChange(double a, double b) {
    throw RootSearchFailure("the bracket up to JD " + FormatFixed(b, 5) + " holds no sign change", a);
}

[[noreturn]] void NoConvergence(const char* method, int steps, double estimate) {
    throw RootSearchFailure(
        std::string(method) + " did not converge within " + std::to_string(steps) + " steps", estimate);
}

}  // namespace

RootSearchFailure::RootSearchFailure(const std::string& why, double instant)
    : Error("the root search failed near " + InstantText(instant) + ": " + why), instant_(instant) {}

double RefineRoot(const EventFunction& fn, double a, double fa, double b, double fb, double tolerance) {
    if (fa == 0) return a;
    if (fb == 0) return b;
    if (Negative(fa) == Negative(fb)) NoSignChange(a, b);
    double t = (fb != fa) ? a - fa * (b - a) / (fb - fa) : 0.5 * (a + b);
    if (!(t > a && t < b)) t = 0.5 * (a + b);
    for (int i = 0; i < kRefineRootSteps; ++i) {
        const FnValue v = fn(t);
        if (v.f == 0) return t;
        if (Negative(v.f) == Negative(fa)) {
            a = t;
            fa = v.f;
        } else {
            b = t;
        }
        double next = 0.5 * (a + b);
        if (v.df != 0) {
            const double step = v.f / v.df;
            // Converged: test this before the bracket, or a vanishing Newton step would be
            // replaced by a bisection and cost several more calls.
            if (std::fabs(step) < tolerance) return t - step;
            next = t - step;
            if (!(next > a && next < b)) next = 0.5 * (a + b);
        }
        if (b - a < tolerance) return 0.5 * (a + b);
        t = next;
    }
    NoConvergence("Newton's method", kRefineRootSteps, t);
}

double BrentZero(const ScalarFunction& g, double a, double ga, double b, double gb, double tolerance) {
    if (ga == 0) return a;
    if (gb == 0) return b;
    if ((ga > 0) == (gb > 0)) NoSignChange(a, b);
    double c = a, gc = ga, d = b - a, e = d;
    for (int iter = 0; iter < kBrentZeroSteps; ++iter) {
        if ((gb > 0) == (gc > 0)) {
            c = a;
            gc = ga;
            d = e = b - a;
        }
        if (std::fabs(gc) < std::fabs(gb)) {
            a = b;
            b = c;
            c = a;
            ga = gb;
            gb = gc;
            gc = ga;
        }
        const double tol1 = 2.0 * kBrentRelativePrecision * std::fabs(b) + 0.5 * tolerance;
        const double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol1 || gb == 0) return b;
        if (std::fabs(e) >= tol1 && std::fabs(ga) > std::fabs(gb)) {
            double p, q;
            const double s = gb / ga;
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                const double qq = ga / gc, r = gb / gc;
                p = s * (2.0 * xm * qq * (qq - r) - (b - a) * (r - 1.0));
                q = (qq - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0) q = -q;
            p = std::fabs(p);
            if (2.0 * p < std::min(3.0 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        ga = gb;
        b += (std::fabs(d) > tol1) ? d : (xm > 0 ? tol1 : -tol1);
        gb = g(b);
    }
    NoConvergence("Brent's method", kBrentZeroSteps, b);
}

namespace {

// The longest step over which f, moving at v.df with |f''| <= accel, cannot reach a zero: 0 below
// or above, and the zero one turn further (360 degrees) on the other side.
double RootFreeStep(const FnValue& v, double accel) {
    // Time to cover `way` degrees towards a target when moving towards it at `speed` and
    // accelerating towards it at the bound.
    auto reach = [accel](double way, double speed) {
        return (-speed + std::sqrt(speed * speed + 2.0 * accel * way)) / accel;
    };
    const double toZero = std::fabs(v.f);
    const double toTurn = 360.0 - std::fabs(v.f);
    // Speed towards zero is -df for a positive f; towards the turn it is the opposite.
    const double towardsZero = v.f >= 0 ? -v.df : v.df;
    return std::min(reach(toZero, towardsZero), reach(toTurn, -towardsZero));
}

}  // namespace

std::vector<double> FindRoots(const EventFunction& fn, double t0, double t1, const ScanSettings& settings) {
    std::vector<double> roots;
    double t = t0;
    FnValue v0 = fn(t);
    // Angle still to go before f can reach zero: |f| in general; for a monotonic f the way round in
    // its direction of motion.
    auto distance = [&settings](double f) {
        // A falling f that stands at zero has its root here, still to be reported.
        if (settings.monotonic < 0) return f > 0 ? f : (f < 0 ? f + 360.0 : 0.0);
        if (settings.monotonic > 0) return f < 0 ? -f : 360.0 - f;
        return std::fabs(f);
    };
    while (t < t1) {
        double h = std::max(settings.minStep, 0.9 * distance(v0.f) / settings.maxRate);
        if (settings.maxAccel > 0 && settings.monotonic == 0) {
            const double bounded = 0.9 * RootFreeStep(v0, settings.maxAccel);
            if (bounded >= 1.0) h = std::max(h, bounded);
        }
        const double tn = std::min(t + h, t1);
        const FnValue v1 = fn(tn);
        // A step longer than minStep is root-free by construction.
        if (h <= settings.minStep) {
            const bool wrapped = std::fabs(v1.f - v0.f) > 180.0;
            if (Negative(v0.f) != Negative(v1.f)) {
                if (!wrapped) roots.push_back(RefineRoot(fn, t, v0.f, tn, v1.f, settings.tolerance));
            } else if (!wrapped && v0.df * v1.df < 0 && v0.f * v0.df < 0) {
                // f turns within the step while heading for zero: look at the turning point.
                const ScalarFunction rate = [&fn](double x) { return fn(x).df; };
                const double te = BrentZero(rate, t, v0.df, tn, v1.df, settings.tolerance);
                const FnValue ve = fn(te);
                if (Negative(ve.f) != Negative(v0.f) && std::fabs(ve.f - v0.f) <= 180.0) {
                    roots.push_back(RefineRoot(fn, t, v0.f, te, ve.f, settings.tolerance));
                    roots.push_back(RefineRoot(fn, te, ve.f, tn, v1.f, settings.tolerance));
                }
            }
        }
        t = tn;
        v0 = v1;
    }
    return roots;
}

double Bisect(const ScalarFunction& g, double near, double gNear, double far, double tolerance) {
    for (int i = 0; i < kBisectionSteps; ++i) {
        if (!(std::fabs(far - near) > tolerance)) return 0.5 * (near + far);
        const double mid = 0.5 * (near + far);
        if (Negative(g(mid)) == Negative(gNear))
            near = mid;
        else
            far = mid;
    }
    NoConvergence("bisection", kBisectionSteps, 0.5 * (near + far));
}

std::optional<double> FindSignChangeFrom(const ScalarFunction& g, double anchor, double direction,
                                         double step, double maxDistance, double tolerance,
                                         Refinement refinement) {
    double t = anchor;
    double gt = g(t);
    for (double dist = step; dist <= maxDistance + 1e-9; dist += step) {
        const double tn = anchor + direction * dist;
        const double gn = g(tn);
        if (Negative(gt) != Negative(gn)) {
            if (refinement == Refinement::Bisection) return Bisect(g, t, gt, tn, tolerance);
            return direction > 0 ? BrentZero(g, t, gt, tn, gn, tolerance)
                                 : BrentZero(g, tn, gn, t, gt, tolerance);
        }
        t = tn;
        gt = gn;
    }
    return std::nullopt;
}

double RefineNear(const ScalarFunction& exact, const ScalarFunction& cheap, double t0, double slopeStep,
                  double maxDistance, double tolerance) {
    const double g0 = exact(t0);
    if (g0 == 0) return t0;
    const double slope = (cheap(t0 + slopeStep) - cheap(t0 - slopeStep)) / (2.0 * slopeStep);
    const double offset = slope != 0 && std::isfinite(slope) ? -g0 / slope : 0.0;
    // Twice the first-order offset brackets the zero unless the two functions part faster than
    // that; a failed try moves the near end of the bracket and doubles the step.
    const double firstStep = std::max(2.0 * std::fabs(offset), 4.0 * tolerance);
    auto search = [&](double direction) -> std::optional<double> {
        double near = t0, gNear = g0, reached = 0;
        for (double step = firstStep; reached < maxDistance; step *= 2.0) {
            reached = std::min(reached + step, maxDistance);
            const double t = t0 + direction * reached;
            const double g = exact(t);
            if (Negative(g) != Negative(gNear) || g == 0) {
                return direction > 0 ? BrentZero(exact, near, gNear, t, g, tolerance)
                                     : BrentZero(exact, t, g, near, gNear, tolerance);
            }
            near = t;
            gNear = g;
        }
        return std::nullopt;
    };
    const double direction = offset < 0 ? -1.0 : 1.0;
    if (const auto t = search(direction)) return *t;
    // The slope misled (a flat stretch): the zero may lie on the other side.
    if (const auto t = search(-direction)) return *t;
    throw RootSearchFailure("no zero within " + FormatFixed(maxDistance, 3) + " days of the approximate one",
                            t0);
}

std::optional<double> GridZero(const ScalarFunction& exact, const CheapGrid& grid, std::size_t k,
                               double tolerance) {
    const std::size_t n = grid.t.size();
    std::vector<std::optional<double>> value(n);
    auto at = [&](std::size_t i) {
        if (!value[i]) value[i] = exact(grid.t[i]);
        return *value[i];
    };
    auto changes = [&](std::size_t i) { return i + 1 < n && Negative(at(i)) != Negative(at(i + 1)); };
    // The zero of exact lies in interval k or, when it sits within the small difference of the two
    // functions from a grid point, in the interval before or after.
    std::optional<std::size_t> found;
    if (changes(k)) {
        found = k;
    } else if (Negative(at(k)) != Negative(grid.g[k])) {
        if (k > 0 && changes(k - 1)) found = k - 1;
    } else if (changes(k + 1)) {
        found = k + 1;
    }
    if (!found) return std::nullopt;
    const std::size_t i = *found;
    return BrentZero(exact, grid.t[i], at(i), grid.t[i + 1], at(i + 1), tolerance);
}

std::optional<std::size_t> FirstSignChange(const ScalarFunction& g, const std::vector<double>& t,
                                           double stride, std::vector<double>& values) {
    const std::size_t n = t.size();
    values.assign(n, std::numeric_limits<double>::quiet_NaN());
    if (n < 2) return std::nullopt;
    const double step = std::fabs(t[1] - t[0]);
    // Grid points the walk may leave out between two evaluated ones.
    const std::size_t maxJump =
        step > 0 && stride >= 2.0 * step ? static_cast<std::size_t>(std::floor(stride / step)) : 1;
    auto at = [&](std::size_t i) {
        if (std::isnan(values[i])) values[i] = g(t[i]);
        return values[i];
    };
    // lo: the last point known to share the sign of the first; prev: the one evaluated before it.
    std::size_t lo = 0;
    std::optional<std::size_t> prev;
    const bool sign = Negative(at(0));
    while (lo + 1 < n) {
        std::size_t next = lo + 1;
        if (maxJump > 1 && prev) {
            // The zero the last two values predict, and the grid point just before it.
            const double slope = (values[lo] - values[*prev]) / static_cast<double>(lo - *prev);
            const double ahead = slope != 0 ? -values[lo] / slope : -1.0;
            if (std::isfinite(ahead) && ahead > 0)
                next = lo + static_cast<std::size_t>(
                                std::clamp(std::floor(ahead), 1.0, static_cast<double>(maxJump)));
            else
                next = lo + maxJump;
        }
        next = std::min(next, n - 1);
        if (Negative(at(next)) == sign) {
            prev = lo;
            lo = next;
            continue;
        }
        // One sign change within (lo, next]: narrow it to one interval by regula falsi on the grid.
        std::size_t hi = next;
        while (hi - lo > 1) {
            const double share = values[lo] / (values[lo] - values[hi]);
            const double guess = static_cast<double>(lo) + share * static_cast<double>(hi - lo);
            const auto mid = static_cast<std::size_t>(
                std::clamp(std::round(guess), static_cast<double>(lo + 1), static_cast<double>(hi - 1)));
            if (Negative(at(mid)) == sign)
                lo = mid;
            else
                hi = mid;
        }
        return lo;
    }
    return std::nullopt;
}

std::optional<double> FindSignChangeFromVia(const ScalarFunction& exact, const ScalarFunction& cheap,
                                            double anchor, double direction, double step, double maxDistance,
                                            double tolerance, double stride) {
    // The points of FindSignChangeFrom, in scan order.
    std::vector<double> points{anchor};
    for (double dist = step; dist <= maxDistance + 1e-9; dist += step)
        points.push_back(anchor + direction * dist);
    std::vector<double> values;
    const auto first = FirstSignChange(cheap, points, stride, values);
    if (!first) return FindSignChangeFrom(exact, anchor, direction, step, maxDistance, tolerance);
    // The grid around the interval: one point before it, for a zero that exact puts one interval
    // earlier, and two after, for one it puts an interval later.
    const std::size_t begin = *first > 0 ? *first - 1 : 0;
    const std::size_t end = std::min(points.size(), *first + 3);
    CheapGrid grid{{points.begin() + static_cast<std::ptrdiff_t>(begin),
                    points.begin() + static_cast<std::ptrdiff_t>(end)},
                   {values.begin() + static_cast<std::ptrdiff_t>(begin),
                    values.begin() + static_cast<std::ptrdiff_t>(end)}};
    // GridZero wants ascending time; the plain scan hands Brent its bracket in ascending time too.
    std::size_t k = *first - begin;
    if (direction < 0) {
        std::reverse(grid.t.begin(), grid.t.end());
        std::reverse(grid.g.begin(), grid.g.end());
        k = grid.t.size() - 2 - k;
    }
    // A zero that exact puts before the anchor does not exist for the plain scan.
    const auto zero = GridZero(exact, grid, k, tolerance);
    if (zero && (*zero - anchor) * direction >= 0) return zero;
    return FindSignChangeFrom(exact, anchor, direction, step, maxDistance, tolerance);
}

std::optional<double> FindSignChangeNear(const ScalarFunction& g, double anchor, double step,
                                         double maxDistance, bool rising, double tolerance) {
    const double g0 = g(anchor);
    double fwdT = anchor, fwdG = g0, backT = anchor, backG = g0;
    for (double dist = step; dist <= maxDistance + 1e-9; dist += step) {
        const double tf = anchor + dist;
        const double gf = g(tf);
        if (Negative(fwdG) != Negative(gf) && Negative(gf) != rising) {
            return BrentZero(g, fwdT, fwdG, tf, gf, tolerance);
        }
        fwdT = tf;
        fwdG = gf;
        const double tb = anchor - dist;
        const double gb = g(tb);
        if (Negative(gb) != Negative(backG) && Negative(backG) != rising) {
            return BrentZero(g, tb, gb, backT, backG, tolerance);
        }
        backT = tb;
        backG = gb;
    }
    return std::nullopt;
}

}  // namespace corvane::generator
