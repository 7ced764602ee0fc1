#pragma once

#include <map>
#include <utility>

#include "sky/sky_ephemeris.hpp"

// What of an eclipse is seen from one place: computed on demand with the Swiss Ephemeris's own
// local-circumstance searches, at the Delta T the table shows, and kept per place.
namespace corvane::sky {

// A place on the Earth: geodetic latitude and longitude in degrees (north and east positive),
// elevation in metres above sea level.
struct Place {
    double lat = 0;
    double lon = 0;
    double elevation = 0;
    bool operator==(const Place&) const = default;
};

enum class LocalSolarType { NotSeen, Partial, Annular, Total };

struct LocalSolar {
    LocalSolarType type = LocalSolarType::NotSeen;
    // Fraction of the Sun's diameter covered at the local maximum; for an annular or total
    // eclipse the ratio of the Moon's apparent diameter to the Sun's.
    double magnitude = 0;
    double obscuration = 0;  // fraction of the Sun's disc covered
    double maximumUT = 0;    // Julian day (UT) of the local maximum; 0 when not seen
    // The Sun at the local maximum: apparent altitude (with standard refraction) and azimuth from
    // north through east, degrees.
    double sunAltitude = 0;
    double sunAzimuth = 0;
    bool maximumVisible = false;  // the Sun stands above the horizon at the local maximum
    double centralSeconds = 0;    // duration of totality or annularity; 0 where not central
};

enum class LunarSeen { NotSeen, InPart, Whole };

struct LocalLunar {
    bool umbral = false;    // the eclipse has an umbral phase
    double greatestUT = 0;  // Julian day (UT) of greatest eclipse
    // The Moon's apparent altitude (topocentric, standard refraction) in degrees at greatest
    // eclipse and at the umbral phase's begin and end (0 and unused when umbral is false).
    double altitudeGreatest = 0;
    double altitudeUmbralBegin = 0;
    double altitudeUmbralEnd = 0;
    // Whether the Moon's centre stands above the horizon throughout the umbral phase (the
    // penumbral phase for a penumbral eclipse), during some of it, or not at all.
    LunarSeen seen = LunarSeen::NotSeen;
    // The Moon's centre stands above the horizon during some of the penumbral phase (for an umbral
    // eclipse too: the Moon may set before the umbral phase begins).
    bool penumbralSeen = false;
};

// The eclipse of the canon row whose greatest phase falls at jdTT, seen from the place, with Delta
// T in days as the table has it. With screen set, a cheap look at the shadow first rules out most
// places that see nothing (the library's search would go on to the next eclipse seen there).
LocalSolar ComputeLocalSolar(const SkyEphemeris& eph, double jdTT, double deltaTDays, const Place& place,
                             bool screen = true);
// False only when the penumbra misses the place, or reaches it only while the Sun is down, by a
// wide margin at every instant of the eclipse.
bool SolarEclipseMayBeSeen(const SkyEphemeris& eph, double jdTT, double deltaTDays, const Place& place);
LocalLunar ComputeLocalLunar(const SkyEphemeris& eph, double jdTT, double deltaTDays, const Place& place);

// Apparent altitude in degrees (topocentric, standard refraction) of a body of the event tables
// (body code: Mercury 0 .. Pluto 8, Moon 9, Sun 10) at an instant in UT, seen from the place; NaN
// for a code without a place in the Earth's sky (the Earth). Throws Error when the ephemeris files
// do not hold the position.
double ApparentAltitude(int bodyCode, double jdUT, const Place& place);

// The local circumstances of one place, computed for each row the first time it is asked for.
class LocalCircumstances {
  public:
    LocalCircumstances(const SkyEphemeris& eph, Place place) : eph_(eph), place_(place) {}

    const Place& GetPlace() const { return place_; }
    // A different place empties the cache.
    void SetPlace(const Place& place);

    const LocalSolar& Solar(double jdTT, double deltaTDays);
    const LocalLunar& Lunar(double jdTT, double deltaTDays);
    std::size_t CachedCount() const { return solar_.size() + lunar_.size(); }

  private:
    using Key = std::pair<long long, long long>;  // instant in microdays, Delta T in milliseconds
    static Key KeyOf(double jdTT, double deltaTDays);
    const SkyEphemeris& eph_;
    Place place_;
    std::map<Key, LocalSolar> solar_;
    std::map<Key, LocalLunar> lunar_;
};

}  // namespace corvane::sky
