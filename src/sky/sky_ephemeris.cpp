#include "sky/sky_ephemeris.hpp"

#include <swephexp.h>

#include <cmath>

#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane::sky {

SkyEphemeris::SkyEphemeris(std::string epheDir) : epheDir_(std::move(epheDir)) {
    swe_set_ephe_path(epheDir_.c_str());
}

SkyEphemeris::~SkyEphemeris() {
    swe_close();
}

Vec3 SkyEphemeris::Equatorial(double tjdTT, int body) const {
    double xx[6] = {};
    char serr[AS_MAXCH] = "";
    const int flags = SEFLG_SWIEPH | SEFLG_EQUATORIAL | SEFLG_XYZ;
    const int ret = swe_calc(tjdTT, body, flags, xx, serr);
    if (ret < 0 || (ret & SEFLG_SWIEPH) == 0) {
        std::string message = "Swiss Ephemeris: no position from the ephemeris files in " + epheDir_ +
                              " at JD " + FormatFixed(tjdTT, 4);
        if (serr[0] != '\0') message += ": " + std::string(serr);
        throw Error(message);
    }
    return {xx[0], xx[1], xx[2]};
}

Vec3 SkyEphemeris::SunXYZ(double tjdTT) const {
    return Equatorial(tjdTT, SE_SUN);
}

Vec3 SkyEphemeris::MoonXYZ(double tjdTT) const {
    return Equatorial(tjdTT, SE_MOON);
}

double SkyEphemeris::SiderealDegrees(double jdUT) const {
    return swe_sidtime(jdUT) * 15.0;
}

SkyEphemeris::LunarContacts SkyEphemeris::LunarEclipseNear(double jdUT) const {
    double tret[10] = {};
    char serr[AS_MAXCH] = "";
    const int ret = swe_lun_eclipse_when(jdUT - 0.5, SEFLG_SWIEPH, 0, tret, 0, serr);
    if (ret <= 0 || std::fabs(tret[0] - jdUT) > 0.5) {
        throw Error("Swiss Ephemeris: no lunar eclipse near JD " + FormatFixed(jdUT, 4) +
                    (serr[0] != '\0' ? ": " + std::string(serr) : std::string()));
    }
    auto tt = [&](double ut) { return ut == 0.0 ? 0.0 : ut + swe_deltat_ex(ut, SEFLG_SWIEPH, serr); };
    return {tt(tret[0]), tt(tret[2]), tt(tret[3]), tt(tret[6]), tt(tret[7])};
}

}  // namespace corvane::sky
