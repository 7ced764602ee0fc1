#pragma once

#include <array>
#include <cmath>
#include <numbers>

#include "generator/eclipses/ephemeris.hpp"

namespace corvane::eclipses {

// A position as a function of time over a short interval, interpolated by a Chebyshev series
// through its values at the Chebyshev points of the interval. Over a day the Sun's and the Moon's
// positions are smooth enough that a series of degree 12 matches them to the last digits the
// library gives, at a fraction of the calls a search makes; callers that must decide exactly as the
// library's positions would fall back to them where the interpolated answer is too close to call.
template <int Points = 13>
class TChebyshevPath {
  public:
    TChebyshevPath() = default;
    // position(t) is called once at each of the Points Chebyshev points of [from, to].
    template <class Position>
    TChebyshevPath(Position&& position, double from, double to) : from_(from), to_(to) {
        std::array<Vec3, Points> values{};
        for (int k = 0; k < Points; ++k) values[k] = position(TimeAt(Node(k)));
        for (int j = 0; j < Points; ++j) {
            Vec3 c{};
            for (int k = 0; k < Points; ++k) {
                const double w = std::cos(std::numbers::pi * j * (k + 0.5) / Points);
                for (int i = 0; i < 3; ++i) c[i] += w * values[k][i];
            }
            for (int i = 0; i < 3; ++i) coefficients_[j][i] = c[i] * (2.0 / Points);
        }
    }

    double From() const { return from_; }
    double To() const { return to_; }
    bool Covers(double t) const { return t >= from_ && t <= to_; }

    // The interpolated position at t (Clenshaw's recurrence), for t within [From(), To()].
    Vec3 At(double t) const {
        const double x = (2.0 * t - from_ - to_) / (to_ - from_);
        Vec3 b1{}, b2{};
        for (int j = Points - 1; j >= 1; --j) {
            Vec3 b{};
            for (int i = 0; i < 3; ++i) b[i] = 2.0 * x * b1[i] - b2[i] + coefficients_[j][i];
            b2 = b1;
            b1 = b;
        }
        Vec3 out{};
        for (int i = 0; i < 3; ++i) out[i] = x * b1[i] - b2[i] + 0.5 * coefficients_[0][i];
        return out;
    }

  private:
    static double Node(int k) { return std::cos(std::numbers::pi * (k + 0.5) / Points); }
    double TimeAt(double x) const { return 0.5 * (from_ + to_) + 0.5 * (to_ - from_) * x; }

    double from_ = 0.0;
    double to_ = 0.0;
    std::array<Vec3, Points> coefficients_{};
};

}  // namespace corvane::eclipses
