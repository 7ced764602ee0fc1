#pragma once

#include <optional>
#include <string>

// Rules of the eclipse canons that do not need an ephemeris: numbering, type codes, remarks
// and text forms. Everything here is a pure function of its arguments.
namespace corvane::eclipses {

// Mean synodic month and the epoch of lunation 0 (the New Moon of 2000 January 6), both in days.
inline constexpr double kSynodicMonth = 29.530588861;
inline constexpr double kLunation0 = 2451550.09766;
// Lunar radius in Earth radii used for the lunar canon (the Moon's centre inside the shadow axis test
// and the Moon's semidiameter).
inline constexpr double kMoonRadiusLunar = 0.2725076;

// Lunation number of a solar eclipse: the nearest mean New Moon. jdTT is greatest eclipse in TT.
long SolarLunaNum(long double jdTT);
// Lunation number of a lunar eclipse: the lunation that began at the preceding mean New Moon.
long LunarLunaNum(long double jdTT);

// Sine of the Moon's mean argument of latitude (its mean distance from the ascending node) at the
// mean syzygy k: whole k for the New Moon of lunation k, k + 0.5 for its Full Moon (Meeus,
// Astronomical Algorithms, chapter 49, whose k = 0 is our lunation 0).
double MeanSyzygyNodeSine(double k);
// Beyond this, a syzygy is too far from the node for any eclipse, solar or lunar, penumbral near
// misses included. Meeus (chapter 54) rules eclipses out from 0.36; the margin covers the periodic
// terms of the true Moon and the near misses that end a series (the largest value of an eclipse or a
// near miss over -4700..4700 is measured by the canons' benchmark).
inline constexpr double kEclipseNodeSineLimit = 0.45;

// Saros series of a solar / lunar eclipse from its lunation number. Along one series the lunation
// number grows by 223; the next series is one inex (358 lunations) later, and 358 = 135 (mod 223)
// with 135 * 38 = 1 (mod 223). The residue fixes the series up to multiples of 223; the centre term
// picks the one series of that residue that is active at that time.
long SolarSarosNum(long lunaNum);
long LunarSarosNum(long lunaNum);

// Geometry of a solar eclipse at greatest eclipse, as far as the type code needs it (Earth radii).
struct TSolarTypeInput {
    bool central = false;       // the shadow axis meets the Earth
    double umbraAtAxis = 0.0;   // umbral radius L2 where the axis meets the Earth (central) (<0: total)
    double umbraAtLimb = 0.0;   // umbral radius l2 in the fundamental plane (<0: total)
    double limbDistance = 0.0;  // distance of the axis from the Earth's outline in the fundamental plane
    double y = 0.0;             // Besselian y: its sign says north or south
    // l2 at the two ends of the central line (central eclipses only), where the axis grazes the Earth.
    std::optional<double> umbraAtBegin;
    std::optional<double> umbraAtEnd;
};

// The solar type code without the series remark: "T", "A", "H", "H2", "H3", "Tn", "As", "T+", "A-",
// "P" and so on. Precedence of the remarks: hybrid kind (2/3) before n/s.
std::string SolarTypeCode(const TSolarTypeInput& in);

// The lunar type code without the series remark: "N", "N*", "P", "T", "T+", "T-".
std::string LunarTypeCode(double umbralMag, double penumbralMag, double gamma);

// Series remark of the member `index` (1-based) of a series of `count` members: 'b' first,
// 'e' last, 'm' the middle member when middle marks are used (index count div 2 + 1: the member
// after the centre when the count is even, as the solar canon marks it), else none.
std::optional<char> SeriesRemark(int index, int count, bool markMiddle);

// Puts a series remark onto a type code. Precedence: b/e > hybrid kind 2/3 > m > n/s/+/-.
std::string WithSeriesRemark(const std::string& typeCode, std::optional<char> remark);

// Central duration as the solar canon writes it: whole seconds as "04m09s".
std::string FormatCentralDuration(double seconds);
// Phase duration as the lunar canon writes it: whole seconds as "01h43m29s".
std::string FormatPhaseDuration(double seconds);

// Distance from the point (x, y) to the ellipse with semi-axes 1 (along x) and rho1 (along y),
// and whether the point lies inside; the nearest point of the ellipse is returned too.
struct TEllipseDistance {
    double distance = 0.0;
    bool inside = false;
    double nearestX = 0.0;
    double nearestY = 0.0;
};
TEllipseDistance DistanceToEllipse(double x, double y, double rho1);

// One character of the QSE code: the lower-case type letter of a solar eclipse half a lunation
// before or after, or '-' when there is none.
char QseLetter(std::optional<char> solarTypeLetter);

}  // namespace corvane::eclipses
