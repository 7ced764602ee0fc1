#pragma once

#include <optional>
#include <vector>

#include "sky/geo.hpp"
#include "sky/sky_ephemeris.hpp"

// Where a solar eclipse is seen: the central line, the limits of the umbral (or antumbral) path and
// of the partial eclipse, the curves where it begins, is greatest or ends with the Sun on the
// horizon, and the point of greatest eclipse, from Besselian elements of the Swiss Ephemeris's
// Sun and Moon at run time.
namespace corvane::sky {

struct TimedPoint {
    double jdUT = 0;
    GeoPoint place;
    bool total = false;  // the Moon covers the whole Sun here (otherwise the eclipse is annular)
};

enum class HorizonEvent { Begins, Greatest, Ends };

// Places where the eclipse begins, is greatest or ends at sunrise (or at sunset).
struct HorizonCurve {
    HorizonEvent event = HorizonEvent::Begins;
    bool sunrise = true;
    Polyline line;
};

struct SolarPath {
    double greatestTT = 0;
    double greatestUT = 0;
    GeoPoint greatest;                    // on the shadow axis, or the Earth's point nearest to it
    bool central = false;                 // the shadow axis meets the Earth
    std::optional<double> pathWidthKm;    // at greatest eclipse, when the path has both limits
    std::vector<TimedPoint> centralLine;  // in time order
    std::vector<TimedPoint> marks;        // on the central line, every 10 minutes of UT
    std::vector<Polyline> northUmbral, southUmbral;
    std::vector<Polyline> northPenumbral, southPenumbral;
    std::vector<HorizonCurve> horizon;
    std::vector<GeoPolygon> umbralRegion;     // where the eclipse is total or annular
    std::vector<GeoPolygon> penumbralRegion;  // where any part of it is seen
};

// The path of the solar eclipse whose greatest eclipse lies near jdTT (TT, within an hour), with
// deltaTDays = TT - UT for the places on the rotating Earth.
SolarPath ComputeSolarPath(const SkyEphemeris& eph, double jdTT, double deltaTDays);

}  // namespace corvane::sky
