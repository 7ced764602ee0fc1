#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generator/eclipses/ephemeris.hpp"

// The solar and lunar eclipse canons (Table_08, Table_09) and the eclipse marks of the Moon phases
// (Table_06). Stored fields keep the database's names and scalings; the unscaled values beside them
// serve the marks and the checks.
namespace corvane::eclipses {

struct TSolarEclipseRow {
    int CatNo = 0;
    long double JD = 0;  // greatest eclipse, TT
    long deltaT = 0;     // seconds, the Delta T used for the geographic quantities
    long LunaNum = 0;
    long SarosNum = 0;
    std::string EclType;                    // e.g. "T", "Tm", "A-", "H2", "Pb"
    long Gamma = 0;                         // gamma x 10000
    long Mag = 0;                           // magnitude x 10000
    int Latitude = 0;                       // 0.1 degree, north positive
    int Longitude = 0;                      // 0.1 degree, west positive
    int SunAlt = 0;                         // degrees
    int SunAz = 0;                          // degrees from north through east
    std::optional<std::string> PathWidth;   // km, central eclipses with both limits only
    std::optional<std::string> CentralDur;  // "04m09s" central, "-" non-central umbral, NULL partial
    double gamma = 0.0;
    double magnitude = 0.0;
};

struct TLunarEclipseRow {
    int CatNo = 0;
    long double JD = 0;  // greatest eclipse, TT
    long deltaT = 0;     // seconds
    long LunaNum = 0;
    long SarosNum = 0;
    std::string EclType;                     // e.g. "N", "N*", "Nb", "P", "T", "T+", "T-"
    long Gamma = 0;                          // x 10000
    std::string QSE;                         // e.g. "p-", "-a", "--"
    long MagPen = 0;                         // x 10000
    long MagUmbra = 0;                       // x 10000
    std::optional<std::string> DurationPen;  // "05h53m51s"
    std::optional<std::string> DurationPar;
    std::optional<std::string> DurationTot;
    int Latitude = 0;   // whole degrees, north positive: the Moon in the zenith
    int Longitude = 0;  // whole degrees, west positive
    double gamma = 0.0;
    double penumbralMag = 0.0;
    double umbralMag = 0.0;
};

struct TEclipseCanon {
    std::vector<TSolarEclipseRow> solar;  // chronological, CatNo from 1
    std::vector<TLunarEclipseRow> lunar;  // chronological, CatNo from 1
};

// Julian day (TT) of January 1, 0h, of a year (astronomical numbering, Julian calendar before 1582).
long double YearStartJD(int year);

// One solar eclipse at its greatest eclipse, computed from the library's maximum found near
// searchTT (TT, within 0.01 d). Series remarks are not applied here.
TSolarEclipseRow ComputeSolarEclipse(const SweSession& swe, double searchTT);
// Greatest eclipse (TT, about 0.1 s) of a penumbral or deeper lunar eclipse at the Full Moon of a
// lunation, by the canon's shadow geometry; nothing when the Moon misses the penumbra. This is the
// test of whether an eclipse exists, independent of the library's own finder.
std::optional<double> LunarGreatestEclipseNear(const SweSession& swe, long lunaNum);

// Closest approach of the Moon to the shadow axis at the Full Moon of a lunation: the instant (TT)
// and the penumbral magnitude there, negative for a near miss; nothing when the Moon passes far away.
// The instant is found to within tolerance (days); the magnitude's error grows with its square.
struct TFullMoonApproach {
    double jd = 0.0;
    double penumbralMag = 0.0;
};
std::optional<TFullMoonApproach> LunarClosestApproach(const SweSession& swe, long lunaNum,
                                                      double tolerance = 1e-6);

// Least distance of the shadow axis from the Earth's centre near the New Moon of a lunation, less
// the penumbra's radius there (Earth radii, the fundamental plane): below about 1 the penumbra
// touches the Earth; nothing when the syzygy is too far from a node for any eclipse.
std::optional<double> SolarPenumbraClearance(const SweSession& swe, long lunaNum);

// When the lunar canon marks the first and last eclipse of a series, it counts a near miss of the
// penumbra down to about this penumbral magnitude as a member beyond them (measured on the canon's
// own series ends, 1979 BC..AD 2979: neighbours of members marked b/e reach at most -0.022, those
// of unmarked first/last eclipses at least -0.038; this threshold misclassifies 12 of 236 ends).
inline constexpr double kLunarSeriesNearMiss = -0.029;

// One lunar eclipse near searchTT (TT, within 0.02 d); QSE and series remarks are not applied here.
TLunarEclipseRow ComputeLunarEclipse(const SweSession& swe, double searchTT);

// The two halves of the canons for the years firstYear..lastYear (inclusive), each with its series
// remarks; they are independent and may run on different threads. The solar half reaches a few
// weeks beyond the span, for the QSE codes of the lunar eclipses near its ends.
std::vector<TSolarEclipseRow> ComputeSolarCanon(const SweSession& swe, int firstYear, int lastYear);
std::vector<TLunarEclipseRow> ComputeLunarCanon(const SweSession& swe, int firstYear, int lastYear);
// Joins the halves: QSE codes, the solar rows cut to the span, catalogue numbers.
TEclipseCanon JoinEclipseCanon(std::vector<TSolarEclipseRow> solar, std::vector<TLunarEclipseRow> lunar,
                               int firstYear, int lastYear);

// Every eclipse whose greatest eclipse falls in the years firstYear..lastYear (inclusive), with
// series remarks, QSE and catalogue numbers, computed on the calling thread.
TEclipseCanon ComputeEclipseCanon(const SweSession& swe, int firstYear, int lastYear);
// The same with a session of its own (which closes this thread's ephemeris files when done).
TEclipseCanon ComputeEclipseCanon(int firstYear, int lastYear,
                                  const std::string& ephePath = kDefaultEphePath);

// The eclipse that coincides with a Moon phase (within one day of greatest eclipse): solar
// eclipses at New Moon (phase 0), lunar eclipses at Full Moon (phase 2).
struct TEclipseMark {
    std::string Eclipse;  // the type code, e.g. "Tm", "A-", "N*"
    int Eclipse_mag = 0;  // thousandths: solar magnitude, umbral for P/T, penumbral for N
};

class TEclipseMarks {
  public:
    explicit TEclipseMarks(const TEclipseCanon& canon);
    std::optional<TEclipseMark> ForPhase(long double phaseJD, int phaseType) const;

  private:
    struct Entry {
        long double jd;
        TEclipseMark mark;
    };
    static std::optional<TEclipseMark> Nearest(const std::vector<Entry>& list, long double jd);
    std::vector<Entry> solar_;
    std::vector<Entry> lunar_;
};

}  // namespace corvane::eclipses
