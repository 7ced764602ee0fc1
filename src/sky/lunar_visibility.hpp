#pragma once

#include <string>
#include <vector>

#include "sky/geo.hpp"
#include "sky/sky_ephemeris.hpp"

// Where a lunar eclipse is seen: the regions of the Earth where the Moon stands above the horizon at
// the start of the umbral phase, at greatest eclipse and at its end (for a penumbral eclipse the
// penumbral phase's start and end).
namespace corvane::sky {

enum class LunarMoment { Begin, Greatest, End };

struct LunarRegion {
    LunarMoment moment = LunarMoment::Greatest;
    double jdUT = 0;
    GeoPoint subLunar;               // where the Moon stands in the zenith
    Polyline horizon;                // where it rises or sets (a closed ring, not repeated)
    std::vector<GeoPolygon> region;  // where it is up
};

struct LunarVisibility {
    bool umbral = false;               // the eclipse has an umbral phase (partial or total)
    std::vector<LunarRegion> regions;  // begin, greatest, end
};

// The Moon counts as up while its centre's apparent altitude (topocentric, with the standard
// refraction of 34' at the horizon) is above 0.
inline constexpr double kHorizonRefractionDeg = 34.0 / 60.0;

LunarVisibility ComputeLunarVisibility(const SkyEphemeris& eph, double jdTT, double deltaTDays);

// The Moon's topocentric altitude (degrees, without refraction) at a place and an instant in TT.
double MoonAltitude(const SkyEphemeris& eph, double tjdTT, double deltaTDays, const GeoPoint& place);

}  // namespace corvane::sky
