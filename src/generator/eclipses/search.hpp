#pragma once

#include <cmath>
#include <optional>

#include "timecore/golden_section.hpp"

// The minimum searches of the eclipse computations (GoldenMinimum from the time core, shared with
// the eclipse maps); their zeros come from generator/root_search.hpp.
namespace corvane::eclipses {

// The same search as GoldenMinimum(f, a, b, tol), with each comparison decided by cheap(t), an
// estimate of f(t) within bound of it, when the two estimates differ by more than twice the bound,
// and by f otherwise. Every comparison goes the way it goes with f alone, so the steps and the result
// are GoldenMinimum's; f is called only where the estimates are too close to call. A cheap value
// that is not finite (outside the estimate's reach) always calls f.
template <class F, class Cheap>
double GoldenMinimumScreened(F&& f, Cheap&& cheap, double bound, double a, double b, double tol) {
    struct Point {
        double t;
        double estimate;
        std::optional<double> value;
    };
    auto point = [&](double t) { return Point{t, cheap(t), std::nullopt}; };
    // Whether f(p) < f(q).
    auto less = [&](Point& p, Point& q) {
        if (std::isfinite(p.estimate) && std::isfinite(q.estimate) &&
            std::fabs(p.estimate - q.estimate) > 2.0 * bound) {
            return p.estimate < q.estimate;
        }
        if (!p.value) p.value = f(p.t);
        if (!q.value) q.value = f(q.t);
        return *p.value < *q.value;
    };
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    Point c = point(b - g * (b - a));
    Point d = point(a + g * (b - a));
    while (b - a > tol) {
        if (less(c, d)) {
            b = d.t;
            d = c;
            c = point(b - g * (b - a));
        } else {
            a = c.t;
            c = d;
            d = point(a + g * (b - a));
        }
    }
    return 0.5 * (a + b);
}

}  // namespace corvane::eclipses
