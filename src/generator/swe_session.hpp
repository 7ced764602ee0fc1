#pragma once

#include <array>
#include <string>
#include <vector>

namespace corvane::generator {

// Default folder of the Debian ephemeris files (DE431 based).
inline constexpr const char* kDefaultEpheDir = "/usr/share/libswe/ephe";

// Rectangular coordinates (AU) as the Swiss Ephemeris returns them with SEFLG_XYZ.
using Cartesian = std::array<double, 3>;

// Position and speed as the Swiss Ephemeris returns them: longitude, latitude (degrees),
// distance (AU) and their daily rates.
struct Position {
    double lon = 0, lat = 0, dist = 0;
    double dlon = 0, dlat = 0, ddist = 0;
};

// One ephemeris file as the library reports it after answering a call.
struct EphemerisFile {
    std::string path;
    double jdStart = 0, jdEnd = 0;
    int denum = 0;
};

// Swiss Ephemeris ids used by the generator.
inline constexpr int kSeSun = 0;
inline constexpr int kSeMoon = 1;
inline constexpr int kSeEarth = 14;

// The Swiss Ephemeris as one thread uses it. The library keeps its state (file path, open
// files, caches) per thread, so every worker thread owns one session; it sets the path on
// construction and closes the files on destruction.
//
// Every call checks that the DE431 files answered: a missing file makes the library fall back
// silently to its low-precision analytic theory, which must never reach the database.
class SweSession {
  public:
    explicit SweSession(std::string epheDir);
    ~SweSession();
    SweSession(const SweSession&) = delete;
    SweSession& operator=(const SweSession&) = delete;

    // Raw call with the given flags (SEFLG_SWIEPH is always added); throws corvane::Error.
    Position Calc(double tjd, int ipl, int flags) const;
    // Apparent geocentric position, true ecliptic and equinox of date, with speeds.
    Position Apparent(double tjd, int ipl) const;
    // The same place without the speeds (they are left 0), for stored longitudes and latitudes: the
    // speeds cost the library a third of the call, and the place differs from Apparent()'s by about
    // 1e-13 degrees.
    Position ApparentPlace(double tjd, int ipl) const;
    // Geometric geocentric position (no light time, aberration or deflection), with speeds.
    Position Geometric(double tjd, int ipl) const;
    // Geometric heliocentric position, ecliptic of date, with speeds.
    Position Heliocentric(double tjd, int ipl) const;
    // Geometric heliocentric position referred to the mean ecliptic and equinox of J2000.
    Position HeliocentricJ2000(double tjd, int ipl) const;

    // Cheaper frames for the searches. Nutation costs two thirds of an apparent position with
    // speeds, yet in the ecliptic of date it is one rotation about the ecliptic pole, the same for
    // every body at an instant: longitude differences and angles between bodies in the mean frame
    // equal those of Apparent(). Distances and their rates do not depend on the frame at all, so
    // the J2000 frame (no precession, no nutation) serves for them at a fifth of the cost.
    //
    // Apparent geocentric position, ecliptic and mean equinox of date, with speeds.
    Position ApparentMean(double tjd, int ipl) const;
    // Geometric geocentric position, mean ecliptic of J2000, with speeds.
    Position GeometricJ2000Rates(double tjd, int ipl) const;
    // Geometric heliocentric position, mean ecliptic of J2000, with speeds.
    Position HeliocentricJ2000Rates(double tjd, int ipl) const;
    // Visual magnitude of a planet seen from the Earth.
    double Magnitude(double tjd, int ipl) const;
    // Apparent geocentric equatorial position of date, rectangular (eclipse geometry).
    Cartesian EquatorialXYZ(double tjd, int ipl) const;
    // The same referred to the mean equator of J2000: a rotation of EquatorialXYZ, so angles and
    // distances between bodies are the same, at half the cost.
    Cartesian EquatorialXYZJ2000(double tjd, int ipl) const;
    // Delta T (TT - UT) of the library's default model: in days for an instant in UT (the model's
    // argument) or in TT (fixed point), and in seconds for an instant in TT.
    double DeltaTDaysForUT(double ut) const;
    double DeltaTDaysForTT(double tt) const;
    double DeltaTSeconds(double tt) const;
    // Greenwich apparent sidereal time in degrees at an instant in UT.
    double SiderealDegrees(double ut) const;
    // First instant (TT) after tjd when the apparent longitude of the Sun equals lon.
    double SolCross(double lon, double tjd) const;

    // Maximum (UT) of the next solar or lunar eclipse after ut as the library's finder reports it;
    // only the instant is used, the library's type, magnitude and Saros number are not.
    double NextSolarEclipseUT(double ut) const;
    double NextLunarEclipseUT(double ut) const;

    // Checks that the DE431 planet and Moon files answer over [jdFrom, jdTo], one call per file
    // (600 years each); returns the files seen. Throws corvane::Error naming the missing files.
    std::vector<EphemerisFile> CheckFiles(double jdFrom, double jdTo) const;

    const std::string& EpheDir() const { return epheDir_; }

  private:
    std::string epheDir_;
};

// The library's version text, e.g. "2.10.03-deb1".
std::string SweVersion();

}  // namespace corvane::generator
