#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generator/eclipses/catalogue_numbers.hpp"
#include "generator/eclipses/eclipse_canon.hpp"
#include "timecore/error.hpp"

namespace corvane::eclipses {
namespace {

namespace fs = std::filesystem;

std::string Fixed(long double v, int decimals) {
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// One row per line, tab-separated, fields in the order of the tables; NULL is written "NULL".
std::string SolarLine(const TSolarEclipseRow& r) {
    std::ostringstream s;
    s << r.CatNo << '\t' << Fixed(r.JD, 6) << '\t' << r.deltaT << '\t' << r.LunaNum << '\t' << r.SarosNum
      << '\t' << r.EclType << '\t' << r.Gamma << '\t' << r.Mag << '\t' << r.Latitude << '\t' << r.Longitude
      << '\t' << r.SunAlt << '\t' << r.SunAz << '\t' << r.PathWidth.value_or("NULL") << '\t'
      << r.CentralDur.value_or("NULL");
    return s.str();
}

std::string LunarLine(const TLunarEclipseRow& r) {
    std::ostringstream s;
    s << r.CatNo << '\t' << Fixed(r.JD, 6) << '\t' << r.deltaT << '\t' << r.LunaNum << '\t' << r.SarosNum
      << '\t' << r.EclType << '\t' << r.Gamma << '\t' << r.Latitude << '\t' << r.Longitude << '\t' << r.QSE
      << '\t' << r.MagPen << '\t' << r.MagUmbra << '\t' << r.DurationPen.value_or("NULL") << '\t'
      << r.DurationPar.value_or("NULL") << '\t' << r.DurationTot.value_or("NULL");
    return s.str();
}

const char* kSolarHeader =
    "CatNo\tJD\tdeltaT\tLunaNum\tSarosNum\tEclType\tGamma\tMag\tLatitude\tLongitude\tSunAlt\tSunAz\tPathWidth"
    "\tCentralDur";
const char* kLunarHeader =
    "CatNo\tJD\tdeltaT\tLunaNum\tSarosNum\tEclType\tGamma\tLatitude\tLongitude\tQSE\tMagPen\tMagUmbra\tDurati"
    "onPen\tDurationPar\tDurationTot";

std::vector<std::string> Lines(const TEclipseCanon& canon) {
    std::vector<std::string> out{"# Table_08", kSolarHeader};
    for (const auto& r : canon.solar) out.push_back(SolarLine(r));
    out.push_back("# Table_09");
    out.push_back(kLunarHeader);
    for (const auto& r : canon.lunar) out.push_back(LunarLine(r));
    return out;
}

fs::path GoldenPath(const std::string& name) {
    return fs::path(QEL_TEST_FIXTURES) / "generator" / "eclipses" / name;
}

// Compares with the committed rows. With QEL_UPDATE_GOLDEN=1 the file is rewritten instead.
void CheckGolden(const TEclipseCanon& canon, const std::string& name) {
    const std::vector<std::string> actual = Lines(canon);
    const fs::path path = GoldenPath(name);
    if (const char* update = std::getenv("QEL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream out(path);
        for (const auto& l : actual) out << l << '\n';
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing golden file " << path;
    std::vector<std::string> expected;
    for (std::string l; std::getline(in, l);) expected.push_back(l);
    const std::size_t n = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(actual[i], expected[i]) << name << " line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size()) << name;
}

class EclipseCanon2017 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { canon_ = new TEclipseCanon(ComputeEclipseCanon(2017, 2024)); }
    static void TearDownTestSuite() {
        delete canon_;
        canon_ = nullptr;
    }
    static const TEclipseCanon& Canon() { return *canon_; }

  private:
    static inline TEclipseCanon* canon_ = nullptr;
};

TEST_F(EclipseCanon2017, GoldenRows) {
    CheckGolden(Canon(), "canon_2017_2024.tsv");
}

TEST_F(EclipseCanon2017, CountsAndNumbering) {
    // 2017..2024: 18 solar and 18 lunar eclipses. Catalogue numbers count from the canon's first
    // eclipse in -1999 (as a run over the whole canon numbers them), not from the span's first.
    ASSERT_EQ(Canon().solar.size(), 18u);
    ASSERT_EQ(Canon().lunar.size(), 18u);
    EXPECT_EQ(Canon().solar[0].CatNo, 9547) << "2017-02-26";
    EXPECT_EQ(Canon().lunar[0].CatNo, 9687) << "2017-02-11";
    for (std::size_t i = 1; i < Canon().solar.size(); ++i) {
        EXPECT_EQ(Canon().solar[i].CatNo, Canon().solar[i - 1].CatNo + 1);
        EXPECT_GT(Canon().solar[i].JD, Canon().solar[i - 1].JD + 29.0L);
    }
    for (std::size_t i = 1; i < Canon().lunar.size(); ++i)
        EXPECT_EQ(Canon().lunar[i].CatNo, Canon().lunar[i - 1].CatNo + 1);
}

// Rows that do not arrive at a later anchor with its number (a method that finds more or fewer
// eclipses than the one that counted the anchors) stop the run instead of writing wrong numbers.
TEST(EclipseCatalogueNumbers, CountOutOfStepWithAnAnchorIsRefused) {
    TSolarEclipseRow early;
    early.JD = YearStartJD(-1999) + 100.0L;
    early.EclType = "P";
    TSolarEclipseRow late = early;
    late.JD = YearStartJD(-1899) + 100.0L;
    try {
        (void)JoinEclipseCanon({early, late}, {}, -1999, -1899);
        ADD_FAILURE() << "two eclipses cannot reach the anchor of -1899";
    } catch (const corvane::Error& e) {
        EXPECT_NE(std::string(e.what()).find("out of step at the year -1899"), std::string::npos) << e.what();
    }
    // Starting at the anchor itself, the same late row simply takes the anchor's number.
    const TEclipseCanon fromAnchor = JoinEclipseCanon({late}, {}, -1899, -1899);
    ASSERT_EQ(fromAnchor.solar.size(), 1u);
    EXPECT_EQ(fromAnchor.solar[0].CatNo, CatalogueAnchorFor(-1899)->solar);
}

// A span that starts in 2000 is numbered from the anchor of 1901, one that starts in 2001 from the
// anchor of 2001: the eclipses of 2001 get the same numbers either way.
TEST(EclipseCatalogueNumbers, SameNumbersWhateverTheSpan) {
    const TEclipseCanon from2000 = ComputeEclipseCanon(2000, 2001);
    const TEclipseCanon from2001 = ComputeEclipseCanon(2001, 2001);
    const long double start2001 = YearStartJD(2001);
    std::vector<std::pair<long double, int>> solar2000, solar2001, lunar2000, lunar2001;
    for (const auto& r : from2000.solar)
        if (r.JD >= start2001) solar2000.emplace_back(r.JD, r.CatNo);
    for (const auto& r : from2001.solar) solar2001.emplace_back(r.JD, r.CatNo);
    for (const auto& r : from2000.lunar)
        if (r.JD >= start2001) lunar2000.emplace_back(r.JD, r.CatNo);
    for (const auto& r : from2001.lunar) lunar2001.emplace_back(r.JD, r.CatNo);
    ASSERT_EQ(solar2001.size(), 2u);
    EXPECT_EQ(solar2000, solar2001);
    EXPECT_EQ(lunar2000, lunar2001);
    EXPECT_EQ(from2000.solar.front().CatNo + static_cast<int>(from2000.solar.size()) - 2,
              from2001.solar.front().CatNo)
        << "the two eclipses of 2001 follow the four of 2000 without a gap";

    // The anchors themselves: one per century from the canon's first year, numbers rising by
    // about 2.4 solar and 2.4 lunar eclipses a year.
    const auto anchors = CatalogueAnchors();
    ASSERT_EQ(anchors.size(), 50u);
    EXPECT_EQ(anchors.front().year, kCanonFirstYear);
    EXPECT_EQ(anchors.front().solar, 1);
    EXPECT_EQ(anchors.front().lunar, 1);
    for (std::size_t i = 1; i < anchors.size(); ++i) {
        EXPECT_EQ(anchors[i].year, anchors[i - 1].year + 100);
        EXPECT_NEAR(anchors[i].solar - anchors[i - 1].solar, 238, 25) << anchors[i].year;
        EXPECT_NEAR(anchors[i].lunar - anchors[i - 1].lunar, 241, 25) << anchors[i].year;
    }
    EXPECT_FALSE(CatalogueAnchorFor(kCanonFirstYear - 1).has_value());
    EXPECT_EQ(CatalogueAnchorFor(2000)->year, 1901);
    EXPECT_EQ(CatalogueAnchorFor(2001)->year, 2001);
}

// Published values of single eclipses ("Eclipse Predictions by Fred Espenak, NASA's GSFC").
TEST_F(EclipseCanon2017, TotalSolarEclipseOf2017August21) {
    const auto& r = Canon().solar[1];
    EXPECT_NEAR(static_cast<double>(r.JD), 2457987.268519, 2.0 / 86400) << "18:26:40 TD";
    EXPECT_EQ(r.EclType, "T");
    EXPECT_EQ(r.SarosNum, 145);
    EXPECT_EQ(r.LunaNum, 218);
    EXPECT_NEAR(static_cast<double>(r.Gamma), 4367, 1);
    EXPECT_NEAR(static_cast<double>(r.Mag), 10306, 1);
    EXPECT_NEAR(r.Latitude, 370, 1);
    EXPECT_NEAR(r.Longitude, 877, 2) << "87.7 W";
    EXPECT_EQ(r.SunAlt, 64);
    EXPECT_EQ(r.SunAz, 198);
    EXPECT_EQ(r.PathWidth.value_or(""), "115");
    EXPECT_EQ(r.CentralDur.value_or(""), "02m40s");
}

TEST_F(EclipseCanon2017, HybridAndPartialEclipses) {
    const auto& hybrid = Canon().solar[14];  // 2023-04-20
    EXPECT_EQ(hybrid.EclType, "H");
    EXPECT_EQ(hybrid.SarosNum, 129);
    EXPECT_EQ(hybrid.CentralDur.value_or(""), "01m16s");
    const auto& partial = Canon().solar[13];  // 2022-10-25
    EXPECT_EQ(partial.EclType, "P");
    EXPECT_NEAR(static_cast<double>(partial.Gamma), 10701, 1);
    EXPECT_NEAR(static_cast<double>(partial.Mag), 8619, 1);
    EXPECT_EQ(partial.SunAlt, 0) << "greatest eclipse of a partial lies on the Earth's limb";
    EXPECT_FALSE(partial.PathWidth.has_value());
    EXPECT_FALSE(partial.CentralDur.has_value());
}

TEST_F(EclipseCanon2017, TotalLunarEclipseOf2022November8) {
    const auto& r = Canon().lunar[13];
    EXPECT_NEAR(static_cast<double>(r.JD), 2459891.958600, 3.0 / 86400) << "11:00:22 TD";
    EXPECT_EQ(r.EclType, "T+");
    EXPECT_EQ(r.SarosNum, 136);
    EXPECT_EQ(r.LunaNum, 282);
    EXPECT_EQ(r.QSE, "p-");
    EXPECT_NEAR(static_cast<double>(r.Gamma), 2570, 1);
    EXPECT_NEAR(static_cast<double>(r.MagUmbra), 13589, 3);
    EXPECT_NEAR(static_cast<double>(r.MagPen), 24141, 3);
    EXPECT_EQ(r.Latitude, 17);
    EXPECT_EQ(r.Longitude, 169);
    EXPECT_EQ(r.DurationTot.value_or(""), "01h24m58s");
}

TEST_F(EclipseCanon2017, MarksOfMoonPhases) {
    const TEclipseMarks marks(Canon());
    const auto& solar = Canon().solar[1];      // 2017-08-21, T, 1.0306
    const auto& lunar = Canon().lunar[13];     // 2022-11-08, T+, umbral 1.3589
    const auto& penumbral = Canon().lunar[0];  // 2017-02-11, N, penumbral 0.9883

    const auto atNewMoon = marks.ForPhase(solar.JD + 0.3L, 0);
    ASSERT_TRUE(atNewMoon.has_value());
    EXPECT_EQ(atNewMoon->Eclipse, "T");
    EXPECT_EQ(atNewMoon->Eclipse_mag, 1031);

    const auto atFullMoon = marks.ForPhase(lunar.JD - 0.2L, 2);
    ASSERT_TRUE(atFullMoon.has_value());
    EXPECT_EQ(atFullMoon->Eclipse, "T+");
    EXPECT_EQ(atFullMoon->Eclipse_mag, 1359) << "umbral magnitude for a total";

    const auto penumbralMark = marks.ForPhase(penumbral.JD, 2);
    ASSERT_TRUE(penumbralMark.has_value());
    EXPECT_EQ(penumbralMark->Eclipse_mag, std::lround(penumbral.penumbralMag * 1000))
        << "penumbral magnitude for N";

    EXPECT_FALSE(marks.ForPhase(solar.JD, 2).has_value()) << "a Full Moon never carries a solar eclipse";
    EXPECT_FALSE(marks.ForPhase(lunar.JD, 0).has_value());
    EXPECT_FALSE(marks.ForPhase(solar.JD + 7.4L, 1).has_value()) << "quarters carry none";
    EXPECT_FALSE(marks.ForPhase(solar.JD + 1.01L, 0).has_value()) << "more than one day away";
    EXPECT_FALSE(marks.ForPhase(solar.JD + 29.53L, 0).has_value()) << "next New Moon without an eclipse";
}

// An ancient century: series remarks, long Delta T and the Julian calendar.
TEST(EclipseCanonAncient, GoldenRowsOfTheYearsMinus700ToMinus601) {
    const TEclipseCanon canon = ComputeEclipseCanon(-700, -601);
    EXPECT_GT(canon.solar.size(), 200u);
    EXPECT_GT(canon.lunar.size(), 200u);
    CheckGolden(canon, "canon_-0700_-0601.tsv");
}

// Whether a Full Moon brings a lunar eclipse is decided by the canon's shadow, not by the library.
TEST(LunarEclipseTest, FullMoonsWithAndWithoutEclipse) {
    const SweSession swe(kDefaultEphePath);
    const auto total = LunarGreatestEclipseNear(swe, 282);  // 2022-11-08
    ASSERT_TRUE(total.has_value());
    EXPECT_NEAR(*total, 2459891.958600, 3.0 / 86400);
    EXPECT_FALSE(LunarGreatestEclipseNear(swe, 283).has_value())
        << "2022-12-08: the Moon passes far from the shadow";
    const auto penumbral = LunarGreatestEclipseNear(swe, 211);  // 2017-02-11, penumbral magnitude 0.988
    ASSERT_TRUE(penumbral.has_value());
    EXPECT_NEAR(*penumbral, 2457795.5313, 0.001);
}

// Whether the penumbra of a New Moon touches the Earth, from the shadow's geometry alone: clear
// eclipses far below 1, the grazing partial eclipses of the canon just below, misses above.
TEST(SolarEclipseTest, PenumbraClearanceOfNewMoons) {
    const SweSession swe(kDefaultEphePath);
    struct Case {
        const char* what;
        long lunaNum;
        double low, high;
    };
    const std::vector<Case> cases = {
        // gamma 0.4367 less a penumbral radius of about 0.54
        {"2017-08-21 total", 218, -0.15, -0.05},
        {"984-08-29 partial, magnitude 0.0083", -12558, 0.98, 0.9966},
        {"2017-07-23, the Moon 0.4 from its node", 217, 1.05, 10.0},
    };
    for (const auto& c : cases) {
        const auto clearance = SolarPenumbraClearance(swe, c.lunaNum);
        ASSERT_TRUE(clearance.has_value()) << c.what;
        EXPECT_GT(*clearance, c.low) << c.what;
        EXPECT_LT(*clearance, c.high) << c.what;
    }
    EXPECT_FALSE(SolarPenumbraClearance(swe, 219).has_value()) << "2017-09-20: far from the node";
}

TEST(EclipseCanonErrors, MissingEphemerisFilesAreReportedNotReplaced) {
    const fs::path empty = fs::temp_directory_path() / "qel-eclipses-no-ephemeris";
    fs::create_directories(empty);
    // The library would answer from its low-precision fallback; the session refuses that.
    const SweSession swe(empty.string());
    try {
        (void)SunXYZ(swe, 2457987.27);
        ADD_FAILURE() << "a position without ephemeris files must not be answered";
    } catch (const corvane::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Swiss Ephemeris"), std::string::npos) << e.what();
    }
    try {
        (void)swe.NextSolarEclipseUT(2457900.0);
        ADD_FAILURE() << "an eclipse search without ephemeris files must not be answered";
    } catch (const corvane::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Swiss Ephemeris"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ComputeEclipseCanon(swe, 2017, 2017), corvane::Error);
}

}  // namespace
}  // namespace corvane::eclipses
