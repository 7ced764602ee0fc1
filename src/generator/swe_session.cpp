#include "generator/swe_session.hpp"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane::generator {

namespace {

std::string JdText(double tjd) {
    char buf[64];
    int y = 0, m = 0, d = 0;
    double h = 0;
    swe_revjul(tjd, tjd < 2299160.5 ? SE_JUL_CAL : SE_GREG_CAL, &y, &m, &d, &h);
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d", y, m, d);
    return buf;
}

[[noreturn]] void Fail(const std::string& what, double tjd, const char* serr) {
    std::string message = "Swiss Ephemeris: " + what + " failed at " + JdText(tjd);
    if (serr != nullptr && serr[0] != '\0') message += ": " + std::string(serr);
    throw Error(message);
}

// True when the call was answered from the ephemeris files and not by a fallback.
bool FromFiles(int ret) {
    return ret >= 0 && (ret & SEFLG_SWIEPH) != 0;
}

}  // namespace

SweSession::SweSession(std::string epheDir) : epheDir_(std::move(epheDir)) {
    swe_set_ephe_path(epheDir_.c_str());
}

SweSession::~SweSession() {
    swe_close();
}

Position SweSession::Calc(double tjd, int ipl, int flags) const {
    double xx[6] = {};
    char serr[AS_MAXCH] = "";
    const int ret = swe_calc(tjd, ipl, flags | SEFLG_SWIEPH, xx, serr);
    if (!FromFiles(ret)) Fail("position of body " + std::to_string(ipl), tjd, serr);
    return Position{xx[0], xx[1], xx[2], xx[3], xx[4], xx[5]};
}

Position SweSession::Apparent(double tjd, int ipl) const {
    return Calc(tjd, ipl, SEFLG_SPEED);
}

Position SweSession::ApparentPlace(double tjd, int ipl) const {
    return Calc(tjd, ipl, 0);
}

Position SweSession::Geometric(double tjd, int ipl) const {
    return Calc(tjd, ipl, SEFLG_SPEED | SEFLG_TRUEPOS);
}

Position SweSession::Heliocentric(double tjd, int ipl) const {
    return Calc(tjd, ipl, SEFLG_SPEED | SEFLG_TRUEPOS | SEFLG_HELCTR);
}

Position SweSession::HeliocentricJ2000(double tjd, int ipl) const {
    return Calc(tjd, ipl, SEFLG_TRUEPOS | SEFLG_HELCTR | SEFLG_J2000);
}

Position SweSession::ApparentMean(double tjd, int ipl) const {
    return Calc(tjd, ipl, SEFLG_SPEED | SEFLG_NONUT);
}

Position SweSession::GeometricJ2000Rates(double tjd, int ipl) const {
    return Calc(tjd, ipl, SEFLG_SPEED | SEFLG_TRUEPOS | SEFLG_J2000 | SEFLG_NONUT);
}

Position SweSession::HeliocentricJ2000Rates(double tjd, int ipl) const {
    return Calc(tjd, ipl, SEFLG_SPEED | SEFLG_TRUEPOS | SEFLG_HELCTR | SEFLG_J2000 | SEFLG_NONUT);
}

double SweSession::Magnitude(double tjd, int ipl) const {
    double attr[20] = {};
    char serr[AS_MAXCH] = "";
    const int ret = swe_pheno(tjd, ipl, SEFLG_SWIEPH, attr, serr);
    if (!FromFiles(ret)) Fail("magnitude of body " + std::to_string(ipl), tjd, serr);
    return attr[4];
}

Cartesian SweSession::EquatorialXYZ(double tjd, int ipl) const {
    const Position p = Calc(tjd, ipl, SEFLG_EQUATORIAL | SEFLG_XYZ);
    return {p.lon, p.lat, p.dist};
}

Cartesian SweSession::EquatorialXYZJ2000(double tjd, int ipl) const {
    const Position p = Calc(tjd, ipl, SEFLG_EQUATORIAL | SEFLG_XYZ | SEFLG_J2000 | SEFLG_NONUT);
    return {p.lon, p.lat, p.dist};
}

double SweSession::DeltaTDaysForUT(double ut) const {
    char serr[AS_MAXCH] = "";
    return swe_deltat_ex(ut, SEFLG_SWIEPH, serr);
}

double SweSession::DeltaTDaysForTT(double tt) const {
    // Delta T is a function of UT; two fixed-point steps are exact to far below a millisecond.
    const double dt = DeltaTDaysForUT(tt);
    return DeltaTDaysForUT(tt - dt);
}

double SweSession::DeltaTSeconds(double tt) const {
    return DeltaTDaysForTT(tt) * 86400.0;
}

double SweSession::SiderealDegrees(double ut) const {
    return swe_sidtime(ut) * 15.0;
}

double SweSession::NextSolarEclipseUT(double ut) const {
    double tret[10] = {};
    char serr[AS_MAXCH] = "";
    const int ret = swe_sol_eclipse_when_glob(ut, SEFLG_SWIEPH, 0, tret, 0, serr);
    if (ret <= 0) Fail("search of the next solar eclipse", ut, serr);
    // The finder does not say which ephemeris answered; a checked call at its result does.
    (void)Calc(tret[0], kSeMoon, 0);
    return tret[0];
}

double SweSession::NextLunarEclipseUT(double ut) const {
    double tret[10] = {};
    char serr[AS_MAXCH] = "";
    const int ret = swe_lun_eclipse_when(ut, SEFLG_SWIEPH, 0, tret, 0, serr);
    if (ret <= 0) Fail("search of the next lunar eclipse", ut, serr);
    (void)Calc(tret[0], kSeMoon, 0);
    return tret[0];
}

double SweSession::SolCross(double lon, double tjd) const {
    char serr[AS_MAXCH] = "";
    const double t = swe_solcross(lon, tjd, SEFLG_SWIEPH, serr);
    if (!(t >= tjd)) Fail("crossing of the Sun through " + FormatGeneral(lon), tjd, serr);
    // The crossing function does not report which ephemeris answered; one checked call at the
    // result both proves that and guards the root.
    const Position sun = Apparent(t, kSeSun);
    double diff = std::remainder(sun.lon - lon, 360.0);
    if (std::fabs(diff) > 1e-6) Fail("crossing of the Sun through " + FormatGeneral(lon), t, serr);
    return t;
}

std::vector<EphemerisFile> SweSession::CheckFiles(double jdFrom, double jdTo) const {
    std::vector<EphemerisFile> files;
    constexpr double kFileDays = 600 * 365.25;
    std::vector<std::string> missing;
    // Probe the middle of each file's stretch, away from the boundaries that two files share.
    for (double t = jdFrom + 0.5 * kFileDays; t < jdTo; t += kFileDays) {
        const double probe = t;
        for (int body : {kSeSun, kSeMoon}) {
            double xx[6] = {};
            char serr[AS_MAXCH] = "";
            const int ret = swe_calc(probe, body, SEFLG_SWIEPH, xx, serr);
            double start = 0, end = 0;
            int denum = 0;
            const char* path = swe_get_current_file_data(body == kSeMoon ? 1 : 0, &start, &end, &denum);
            const bool ok =
                FromFiles(ret) && path != nullptr && start <= probe && probe <= end && denum == 431;
            if (!ok) {
                const std::string date = JdText(probe);
                missing.push_back(std::string(body == kSeMoon ? "Moon " : "planets ") +
                                  date.substr(0, date.find('-', 1)));
                continue;
            }
            bool seen = false;
            for (const auto& f : files) seen = seen || f.path == path;
            if (!seen) files.push_back(EphemerisFile{path, start, end, denum});
        }
    }
    if (!missing.empty()) {
        std::string which = missing.front();
        if (missing.size() > 1)
            which += " to " + missing.back() + ", " + std::to_string(missing.size()) + " checks failed";
        throw Error("The Swiss Ephemeris DE431 files are missing in \"" + epheDir_ + "\" (no answer for " +
                    which +
                    "). Install the Debian package swe-standard-data or name the folder with --ephe.");
    }
    return files;
}

std::string SweVersion() {
    char buf[AS_MAXCH] = "";
    swe_version(buf);
    return buf;
}

}  // namespace corvane::generator
