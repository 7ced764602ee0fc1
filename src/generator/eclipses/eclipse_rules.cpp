#include "generator/eclipses/eclipse_rules.hpp"
#include "generator/eclipses/search.hpp"
#include "timecore/ascii_text.hpp"

#include <cmath>
#include <numbers>

namespace corvane::eclipses {

namespace {

long PositiveMod(long a, long m) {
    const long r = a % m;
    return r < 0 ? r + m : r;
}

long SarosFromResidue(long lunaNum, long offset, double centre) {
    const long r = PositiveMod(38 * (lunaNum - offset), 223);
    const double window =
        std::round((centre + static_cast<double>(lunaNum) / 382.0 - static_cast<double>(r)) / 223.0);
    return r + 223 * static_cast<long>(window);
}

std::string TwoDigits(long v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

long SolarLunaNum(long double jdTT) {
    return static_cast<long>(std::llround((jdTT - kLunation0) / kSynodicMonth));
}

long LunarLunaNum(long double jdTT) {
    return static_cast<long>(std::floor((jdTT - kLunation0) / kSynodicMonth));
}

double MeanSyzygyNodeSine(double k) {
    const double t = k / 1236.85;  // Julian centuries from 2000
    const double f = 160.7108 + 390.67050284 * k - 0.0016118 * t * t - 0.00000227 * t * t * t +
                     0.000000011 * t * t * t * t;
    return std::sin(std::fmod(f, 360.0) * (std::numbers::pi / 180.0));
}

long SolarSarosNum(long lunaNum) {
    return SarosFromResidue(lunaNum, 44, 135.9);
}

long LunarSarosNum(long lunaNum) {
    return SarosFromResidue(lunaNum, 208, 129.0);
}

std::string SolarTypeCode(const TSolarTypeInput& in) {
    const char north = in.y > 0.0 ? 'n' : 's';
    if (in.central) {
        std::string code(1, in.umbraAtAxis < 0.0 ? 'T' : 'A');
        if (code[0] == 'T') {
            // Total where the axis meets the Earth but annular where it only grazes it: hybrid.
            const bool annularBegin = in.umbraAtBegin && *in.umbraAtBegin > 0.0;
            const bool annularEnd = in.umbraAtEnd && *in.umbraAtEnd > 0.0;
            if (annularBegin && annularEnd) return "H";
            if (annularEnd) return "H2";
            if (annularBegin) return "H3";
        }
        // The far edge of the umbra misses the Earth: the path has no limit on that side.
        if (in.limbDistance < std::fabs(in.umbraAtLimb)) code += north;
        return code;
    }
    if (in.limbDistance < std::fabs(in.umbraAtLimb)) {
        return std::string(1, in.umbraAtLimb < 0.0 ? 'T' : 'A') + (in.y > 0.0 ? '+' : '-');
    }
    return "P";
}

std::string LunarTypeCode(double umbralMag, double penumbralMag, double gamma) {
    if (umbralMag >= 1.0) {
        if (std::fabs(gamma) < kMoonRadiusLunar) return gamma > 0.0 ? "T+" : "T-";
        return "T";
    }
    if (umbralMag > 0.0) return "P";
    return penumbralMag >= 1.0 ? "N*" : "N";
}

std::optional<char> SeriesRemark(int index, int count, bool markMiddle) {
    if (index == 1) return 'b';
    if (index == count) return 'e';
    if (markMiddle && index == count / 2 + 1) return 'm';
    return std::nullopt;
}

std::string WithSeriesRemark(const std::string& typeCode, std::optional<char> remark) {
    if (!remark || typeCode.empty()) return typeCode;
    // The kind of a hybrid path outranks the middle mark; the ends of a series outrank everything.
    const bool hybridKind = typeCode.size() > 1 && (typeCode[1] == '2' || typeCode[1] == '3');
    if (*remark == 'm' && hybridKind) return typeCode;
    return std::string(1, typeCode[0]) + *remark;
}

std::string FormatCentralDuration(double seconds) {
    const long s = std::lround(seconds);
    return TwoDigits(s / 60) + "m" + TwoDigits(s % 60) + "s";
}

std::string FormatPhaseDuration(double seconds) {
    const long s = std::lround(seconds);
    return TwoDigits(s / 3600) + "h" + TwoDigits((s / 60) % 60) + "m" + TwoDigits(s % 60) + "s";
}

TEllipseDistance DistanceToEllipse(double x, double y, double rho1) {
    TEllipseDistance out;
    out.inside = x * x + (y / rho1) * (y / rho1) < 1.0;
    // The nearest point lies close to the point of the same scaled direction; golden-section search
    // over the parametric angle within a generous bracket around it.
    const double t0 = std::atan2(y / rho1, x);
    auto dist2 = [&](double t) {
        const double dx = std::cos(t) - x;
        const double dy = rho1 * std::sin(t) - y;
        return dx * dx + dy * dy;
    };
    const double t = GoldenMinimum(dist2, t0 - 0.3, t0 + 0.3, 1e-12);
    out.distance = std::sqrt(dist2(t));
    out.nearestX = std::cos(t);
    out.nearestY = rho1 * std::sin(t);
    return out;
}

char QseLetter(std::optional<char> solarTypeLetter) {
    if (!solarTypeLetter) return '-';
    return AsciiLower(*solarTypeLetter);
}

}  // namespace corvane::eclipses
