#pragma once

#include <cmath>
#include <optional>

// Small one-dimensional searches used by the eclipse computations.
namespace corvane::eclipses {

// Minimum of a unimodal f on [a, b] by golden-section search, to within tol.
template <class F>
double GoldenMinimum(F&& f, double a, double b, double tol) {
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - g * (b - a);
    double d = a + g * (b - a);
    double fc = f(c);
    double fd = f(d);
    while (b - a > tol) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - g * (b - a);
            fc = f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + g * (b - a);
            fd = f(d);
        }
    }
    return 0.5 * (a + b);
}

// Starting at t0 where f(t0) < 0, steps by `step` (negative: backwards) until f >= 0 and refines
// the crossing by bisection to tol. Returns nothing when no crossing is met within maxSpan.
template <class F>
std::optional<double> CrossingFrom(F&& f, double t0, double step, double maxSpan, double tol) {
    double inside = t0;
    double outside = t0;
    bool found = false;
    for (double walked = 0.0; walked < maxSpan; walked += std::fabs(step)) {
        outside = inside + step;
        if (f(outside) >= 0.0) {
            found = true;
            break;
        }
        inside = outside;
    }
    if (!found) return std::nullopt;
    while (std::fabs(outside - inside) > tol) {
        const double mid = 0.5 * (inside + outside);
        if (f(mid) < 0.0)
            inside = mid;
        else
            outside = mid;
    }
    return 0.5 * (inside + outside);
}

}  // namespace corvane::eclipses
