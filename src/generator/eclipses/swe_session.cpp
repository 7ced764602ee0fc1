#include "generator/eclipses/swe_session.hpp"

#include <swephexp.h>

#include <cmath>
#include <vector>

#include "timecore/error.hpp"

namespace corvane::eclipses {

namespace {

std::string FormatJD(double jd) {
    // Messages only; whole days are enough to locate the failing instant.
    return std::to_string(static_cast<long long>(std::floor(jd)));
}

}  // namespace

SweSession::SweSession(const std::string& ephePath) {
    std::vector<char> path(ephePath.begin(), ephePath.end());
    path.push_back('\0');
    swe_set_ephe_path(path.data());
    // Preflight: one call must come from the JPL-based files, otherwise the path is wrong.
    (void)Position(SE_MOON, 2451545.0);
}

SweSession::~SweSession() {
    swe_close();
}

Vec3 SweSession::Position(int body, double tjdTT) const {
    double xx[6] = {};
    char serr[AS_MAXCH] = "";
    const int32 flags = SEFLG_SWIEPH | SEFLG_EQUATORIAL | SEFLG_XYZ;
    const int32 ret = swe_calc(tjdTT, body, flags, xx, serr);
    if (ret < 0 || (ret & SEFLG_SWIEPH) == 0) {
        throw Error("Swiss Ephemeris files not usable at JD " + FormatJD(tjdTT) + ": " +
                    (serr[0] != '\0' ? std::string(serr) : std::string("fallback to another ephemeris")));
    }
    return {xx[0], xx[1], xx[2]};
}

Vec3 SweSession::SunXYZ(double tjdTT) const {
    return Position(SE_SUN, tjdTT);
}
Vec3 SweSession::MoonXYZ(double tjdTT) const {
    return Position(SE_MOON, tjdTT);
}

double SweSession::DeltaTForUT(double tjdUT) const {
    char serr[AS_MAXCH] = "";
    return swe_deltat_ex(tjdUT, SEFLG_SWIEPH, serr);
}

double SweSession::DeltaTForTT(double tjdTT) const {
    double dt = DeltaTForUT(tjdTT);
    dt = DeltaTForUT(tjdTT - dt);
    return DeltaTForUT(tjdTT - dt);
}

double SweSession::SiderealDegrees(double tjdUT) const {
    return swe_sidtime(tjdUT) * 15.0;
}

double SweSession::NextSolarEclipseUT(double tjdUT) const {
    double tret[10] = {};
    char serr[AS_MAXCH] = "";
    const int32 ret = swe_sol_eclipse_when_glob(tjdUT, SEFLG_SWIEPH, 0, tret, 0, serr);
    if (ret <= 0) {
        throw Error("Solar eclipse search failed after JD " + FormatJD(tjdUT) + ": " + serr);
    }
    return tret[0];
}

double SweSession::NextLunarEclipseUT(double tjdUT) const {
    double tret[10] = {};
    char serr[AS_MAXCH] = "";
    const int32 ret = swe_lun_eclipse_when(tjdUT, SEFLG_SWIEPH, 0, tret, 0, serr);
    if (ret <= 0) {
        throw Error("Lunar eclipse search failed after JD " + FormatJD(tjdUT) + ": " + serr);
    }
    return tret[0];
}

}  // namespace corvane::eclipses
