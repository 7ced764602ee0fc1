#include "sky/local_circumstances.hpp"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "sky/besselian.hpp"
#include "timecore/body_names.hpp"
#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane::sky {

namespace {

// The library's searches convert between UT and TT with their own Delta T; for the duration of one
// computation they use the table's instead, so that the local times agree with the row.
class DeltaTScope {
  public:
    explicit DeltaTScope(double deltaTDays) { swe_set_delta_t_userdef(deltaTDays); }
    ~DeltaTScope() { swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC); }
    DeltaTScope(const DeltaTScope&) = delete;
    DeltaTScope& operator=(const DeltaTScope&) = delete;
};

struct GeoPos {
    double v[3];
    explicit GeoPos(const Place& p) : v{p.lon, p.lat, p.elevation} {}
};

// Pressure 0 lets the library estimate it from the elevation; 10 degrees Celsius is its usual
// standard atmosphere.
constexpr double kPressure = 0.0;
constexpr double kTemperature = 10.0;

struct Horizontal {
    double altitude = 0;  // apparent, with refraction
    double azimuth = 0;   // from north through east
};

// Topocentric apparent place of a body turned into the horizon system of the place.
Horizontal HorizontalOf(int body, double jdUT, const Place& place) {
    GeoPos geo(place);
    swe_set_topo(place.lon, place.lat, place.elevation);
    double xx[6] = {};
    char serr[AS_MAXCH] = "";
    const int ret = swe_calc_ut(jdUT, body, SEFLG_SWIEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR, xx, serr);
    if (ret < 0 || (ret & SEFLG_SWIEPH) == 0) {
        throw Error("Swiss Ephemeris: no topocentric position from the ephemeris files at JD " +
                    FormatFixed(jdUT, 4) + (serr[0] != '\0' ? ": " + std::string(serr) : std::string()));
    }
    double xaz[3] = {};
    swe_azalt(jdUT, SE_EQU2HOR, geo.v, kPressure, kTemperature, xx, xaz);
    // The library counts azimuth from the south through west.
    return {xaz[2], std::fmod(xaz[0] + 180.0, 360.0)};
}

// Next moonrise or moonset (rsmi) after jdUT, the centre of the disc at the refracted horizon; 0
// when the Moon neither rises nor sets that day (it stays up or down).
double NextMoonEvent(double jdUT, int rsmi, const Place& place) {
    GeoPos geo(place);
    double t = 0;
    char serr[AS_MAXCH] = "";
    const int ret = swe_rise_trans(jdUT, SE_MOON, nullptr, SEFLG_SWIEPH, rsmi | SE_BIT_DISC_CENTER, geo.v,
                                   kPressure, kTemperature, &t, serr);
    if (ret == -2) return 0;
    if (ret < 0) {
        throw Error("Swiss Ephemeris: no moonrise or moonset after JD " + FormatFixed(jdUT, 4) +
                    (serr[0] != '\0' ? ": " + std::string(serr) : std::string()));
    }
    return t;
}

// How far from the canon's greatest eclipse the local maximum may fall: a solar eclipse lasts at
// most about six hours over the whole Earth.
constexpr double kLocalWindowDays = 0.3;

// The screen samples the shadow every 10 minutes over the whole eclipse. Between samples the shadow
// moves against the place by at most about 1.1 Earth radii an hour and the place turns towards the
// Sun by at most 0.27 radii an hour: the margins cover half a step of both with room to spare.
constexpr double kScreenStepDays = 10.0 / 1440.0;
constexpr double kScreenSpanDays = 0.16;
constexpr double kShadowMargin = 0.15;
constexpr double kSunUpMargin = 0.05;

}  // namespace

bool SolarEclipseMayBeSeen(const SkyEphemeris& eph, double jdTT, double deltaTDays, const Place& place) {
    const GeoPoint g{place.lat, place.lon};
    for (double t = jdTT - kScreenSpanDays; t <= jdTT + kScreenSpanDays + 1e-9; t += kScreenStepDays) {
        const Besselian b = BesselianAt(eph, t, deltaTDays);
        const Vec3 p = PointOf(g, b.sidereal);
        const double xi = Dot(p, b.i), eta = Dot(p, b.j), zeta = Dot(p, b.k);
        const double penumbra = b.l1 - zeta * b.tanf1;
        if (std::hypot(b.x - xi, b.y - eta) - penumbra < kShadowMargin && zeta > -kSunUpMargin) return true;
    }
    return false;
}

LocalSolar ComputeLocalSolar(const SkyEphemeris& eph, double jdTT, double deltaTDays, const Place& place,
                             bool screen) {
    (void)eph.SunXYZ(jdTT);  // fails clearly when the ephemeris files are missing
    if (screen && !SolarEclipseMayBeSeen(eph, jdTT, deltaTDays, place)) return {};
    const DeltaTScope scope(deltaTDays);
    const double jdUT = jdTT - deltaTDays;
    GeoPos geo(place);
    double tret[10] = {};
    double attr[20] = {};
    char serr[AS_MAXCH] = "";
    const int ret =
        swe_sol_eclipse_when_loc(jdUT - kLocalWindowDays, SEFLG_SWIEPH, geo.v, tret, attr, 0, serr);
    if (ret < 0) {
        throw Error("Swiss Ephemeris: no local circumstances of the solar eclipse at JD " +
                    FormatFixed(jdTT, 4) + (serr[0] != '\0' ? ": " + std::string(serr) : std::string()));
    }
    LocalSolar s;
    // The search goes on to the next eclipse seen from the place; one beyond this row's is not this one.
    if (ret == 0 || std::fabs(tret[0] - jdUT) > kLocalWindowDays) return s;
    s.maximumUT = tret[0];
    if ((ret & SE_ECL_TOTAL) != 0)
        s.type = LocalSolarType::Total;
    else if ((ret & SE_ECL_ANNULAR) != 0)
        s.type = LocalSolarType::Annular;
    else
        s.type = LocalSolarType::Partial;
    double how[20] = {};
    if (swe_sol_eclipse_how(tret[0], SEFLG_SWIEPH, geo.v, how, serr) < 0) {
        throw Error("Swiss Ephemeris: no solar eclipse attributes at JD " + FormatFixed(tret[0], 4) + ": " +
                    serr);
    }
    s.magnitude = how[8];
    // The library gives the ratio of the discs' areas once the Moon covers the whole Sun.
    s.obscuration = std::min(how[2], 1.0);
    const Horizontal sun = HorizontalOf(SE_SUN, tret[0], place);
    s.sunAltitude = sun.altitude;
    s.sunAzimuth = sun.azimuth;
    s.maximumVisible = (ret & SE_ECL_MAX_VISIBLE) != 0;
    if (s.type != LocalSolarType::Partial && tret[2] != 0.0 && tret[3] != 0.0) {
        s.centralSeconds = (tret[3] - tret[2]) * 86400.0;
    }
    return s;
}

LocalLunar ComputeLocalLunar(const SkyEphemeris& eph, double jdTT, double deltaTDays, const Place& place) {
    const DeltaTScope scope(deltaTDays);
    // Under the table's Delta T the contacts come back in TT shifted by exactly that Delta T.
    const SkyEphemeris::LunarContacts c = eph.LunarEclipseNear(jdTT - deltaTDays);
    auto ut = [&](double tt) { return tt == 0.0 ? 0.0 : tt - deltaTDays; };
    LocalLunar l;
    l.umbral = c.umbralBegin != 0.0 && c.umbralEnd != 0.0;
    l.greatestUT = ut(c.greatest);
    l.altitudeGreatest = HorizontalOf(SE_MOON, l.greatestUT, place).altitude;
    const double begin = l.umbral ? ut(c.umbralBegin) : ut(c.penumbralBegin);
    const double end = l.umbral ? ut(c.umbralEnd) : ut(c.penumbralEnd);
    const double altBegin = HorizontalOf(SE_MOON, begin, place).altitude;
    const double altEnd = HorizontalOf(SE_MOON, end, place).altitude;
    if (l.umbral) {
        l.altitudeUmbralBegin = altBegin;
        l.altitudeUmbralEnd = altEnd;
    }
    if (altBegin > 0.0) {
        const double set = NextMoonEvent(begin, SE_CALC_SET, place);
        l.seen = set == 0.0 || set > end ? LunarSeen::Whole : LunarSeen::InPart;
    } else {
        const double rise = NextMoonEvent(begin, SE_CALC_RISE, place);
        l.seen = (rise != 0.0 && rise < end) || altEnd > 0.0 ? LunarSeen::InPart : LunarSeen::NotSeen;
    }
    l.penumbralSeen = l.seen != LunarSeen::NotSeen;
    if (!l.penumbralSeen && l.umbral) {
        // Up at the penumbral phase's begin, or rising before its end.
        const double p1 = ut(c.penumbralBegin), p4 = ut(c.penumbralEnd);
        if (HorizontalOf(SE_MOON, p1, place).altitude > 0.0) {
            l.penumbralSeen = true;
        } else {
            const double rise = NextMoonEvent(p1, SE_CALC_RISE, place);
            l.penumbralSeen = rise != 0.0 && rise < p4;
        }
    }
    return l;
}

namespace {

// The Swiss Ephemeris body of a body code; -1 for the Earth and codes without a body.
int SweBody(int code) {
    switch (code) {
        case bcMercury:
            return SE_MERCURY;
        case bcVenus:
            return SE_VENUS;
        case bcMars:
            return SE_MARS;
        case bcJupiter:
            return SE_JUPITER;
        case bcSaturn:
            return SE_SATURN;
        case bcUranus:
            return SE_URANUS;
        case bcNeptune:
            return SE_NEPTUNE;
        case bcPluto:
            return SE_PLUTO;
        case bcMoon:
            return SE_MOON;
        case bcSun:
            return SE_SUN;
        default:
            return -1;
    }
}

}  // namespace

double ApparentAltitude(int bodyCode, double jdUT, const Place& place) {
    const int body = SweBody(bodyCode);
    if (body < 0) return std::numeric_limits<double>::quiet_NaN();
    return HorizontalOf(body, jdUT, place).altitude;
}

void LocalCircumstances::SetPlace(const Place& place) {
    if (place == place_) return;
    place_ = place;
    solar_.clear();
    lunar_.clear();
}

LocalCircumstances::Key LocalCircumstances::KeyOf(double jdTT, double deltaTDays) {
    return {std::llround(jdTT * 1e6), std::llround(deltaTDays * 86400.0 * 1000.0)};
}

const LocalSolar& LocalCircumstances::Solar(double jdTT, double deltaTDays) {
    const Key key = KeyOf(jdTT, deltaTDays);
    auto it = solar_.find(key);
    if (it == solar_.end()) it = solar_.emplace(key, ComputeLocalSolar(eph_, jdTT, deltaTDays, place_)).first;
    return it->second;
}

const LocalLunar& LocalCircumstances::Lunar(double jdTT, double deltaTDays) {
    const Key key = KeyOf(jdTT, deltaTDays);
    auto it = lunar_.find(key);
    if (it == lunar_.end()) it = lunar_.emplace(key, ComputeLocalLunar(eph_, jdTT, deltaTDays, place_)).first;
    return it->second;
}

}  // namespace corvane::sky
