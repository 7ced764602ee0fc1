#pragma once

#include <array>
#include <string>

namespace corvane::eclipses {

// Default folder of the Debian ephemeris files (DE431 based).
inline constexpr const char* kDefaultEphePath = "/usr/share/libswe/ephe";

// Apparent geocentric equatorial position of date, rectangular, in AU.
using Vec3 = std::array<double, 3>;

// Thin, checked access to the Swiss Ephemeris for the eclipse computations of one thread.
// The library keeps its ephemeris path in thread-local state, so every worker thread builds its own
// session; the destructor closes the files of this thread. Every position call must come from the
// JPL-based files: the library silently falls back to the Moshier model when it cannot find them,
// and that model ends exactly at the start of our range, so a fallback is reported as an error.
class SweSession {
  public:
    explicit SweSession(const std::string& ephePath = kDefaultEphePath);
    ~SweSession();
    SweSession(const SweSession&) = delete;
    SweSession& operator=(const SweSession&) = delete;

    // Sun and Moon at tjd (TT): apparent equatorial XYZ of date in AU.
    Vec3 SunXYZ(double tjdTT) const;
    Vec3 MoonXYZ(double tjdTT) const;

    // Delta T in days for an instant given in TT (fixed point over the UT-based model).
    double DeltaTForTT(double tjdTT) const;
    // Delta T in days for an instant given in UT.
    double DeltaTForUT(double tjdUT) const;
    // Greenwich apparent sidereal time in degrees at tjd (UT).
    double SiderealDegrees(double tjdUT) const;

    // Next eclipse maximum after tjdUT as the library finds it (UT); the library's own maximum, type
    // and magnitude are not used beyond finding the event.
    double NextSolarEclipseUT(double tjdUT) const;
    double NextLunarEclipseUT(double tjdUT) const;

  private:
    Vec3 Position(int body, double tjdTT) const;
};

}  // namespace corvane::eclipses
