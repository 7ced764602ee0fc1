#pragma once

#include <array>
#include <string>

// The Swiss Ephemeris for the run-time astronomy of one eclipse or one place. Every position is
// checked to come from the ephemeris files: a missing file would make the library fall back
// silently to its analytic theory, which must never reach a map.
namespace corvane::sky {

// Default folder of the Debian ephemeris files (DE431 based).
inline constexpr const char* kDefaultEpheDir = "/usr/share/libswe/ephe";

using Vec3 = std::array<double, 3>;

class SkyEphemeris {
  public:
    explicit SkyEphemeris(std::string epheDir = kDefaultEpheDir);
    ~SkyEphemeris();
    SkyEphemeris(const SkyEphemeris&) = delete;
    SkyEphemeris& operator=(const SkyEphemeris&) = delete;

    // Apparent geocentric equatorial position of date, rectangular, in AU, at an instant in TT.
    Vec3 SunXYZ(double tjdTT) const;
    Vec3 MoonXYZ(double tjdTT) const;
    // Greenwich apparent sidereal time in degrees at an instant in UT.
    double SiderealDegrees(double jdUT) const;

    // Contacts of the lunar eclipse whose greatest phase falls within half a day of jdUT, as
    // instants in TT (the library's own Delta T undone): greatest eclipse, the umbral phase's
    // begin and end (0 when there is none) and the penumbral phase's.
    struct LunarContacts {
        double greatest = 0, umbralBegin = 0, umbralEnd = 0, penumbralBegin = 0, penumbralEnd = 0;
    };
    LunarContacts LunarEclipseNear(double jdUT) const;

    const std::string& EpheDir() const { return epheDir_; }

  private:
    Vec3 Equatorial(double tjdTT, int body) const;
    std::string epheDir_;
};

}  // namespace corvane::sky
