#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "generator/eclipses/eclipse_canon.hpp"

// Accuracy against the NASA five millennium canons ("Eclipse Predictions by Fred Espenak, NASA's
// GSFC") over 1990..2030, read from the shared reference folder when it is present. Each check states
// its tolerance and the worst difference is printed even when it passes.
namespace corvane::eclipses {
namespace {

namespace fs = std::filesystem;
using Record = std::map<std::string, std::string>;

// Cells of one line; empty cells (also at the end of the line) are kept.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> cells(1);
    for (char ch : line) {
        if (ch == ',')
            cells.emplace_back();
        else if (ch != '\r')
            cells.back() += ch;
    }
    return cells;
}

std::vector<Record> ReadCsv(const fs::path& path) {
    std::ifstream in(path);
    std::vector<Record> out;
    std::string line;
    if (!std::getline(in, line)) return out;
    const std::vector<std::string> names = SplitCsv(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = SplitCsv(line);
        Record r;
        for (std::size_t col = 0; col < names.size(); ++col)
            r[names[col]] = col < cells.size() ? cells[col] : "";
        out.push_back(std::move(r));
    }
    return out;
}

double Num(const Record& r, const std::string& key) {
    const std::string& s = r.at(key);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::vector<Record> Years(const std::vector<Record>& all, int first, int last) {
    std::vector<Record> out;
    for (const auto& r : all) {
        const int y = static_cast<int>(Num(r, "year"));
        if (y >= first && y <= last) out.push_back(r);
    }
    return out;
}

// Largest absolute difference, kept with the eclipse where it occurs.
struct Worst {
    double value = 0;
    std::string where;
    void Take(double diff, const std::string& at) {
        if (std::fabs(diff) > std::fabs(value)) {
            value = diff;
            where = at;
        }
    }
};

fs::path ReferenceDir() {
    return fs::path(QEL_REFERENCE_DIR) / "eclipses";
}

constexpr double kSiderealDegPerSecond = 360.98564736629 / 86400.0;

double Wrap180(double x) {
    x = std::fmod(x, 360.0);
    if (x > 180.0) x -= 360.0;
    if (x <= -180.0) x += 360.0;
    return x;
}

class ReferenceCanons : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(ReferenceDir() / "solar_eclipses_5mcse.csv"))
            GTEST_SKIP() << "no reference data in " << ReferenceDir();
        if (!ours_) ours_ = new TEclipseCanon(ComputeEclipseCanon(1990, 2030));
    }
    static void TearDownTestSuite() {
        delete ours_;
        ours_ = nullptr;
    }
    static inline TEclipseCanon* ours_ = nullptr;
};

TEST_F(ReferenceCanons, SolarEclipses1990To2030) {
    const auto canon = Years(ReadCsv(ReferenceDir() / "solar_eclipses_5mcse.csv"), 1990, 2030);
    const TEclipseCanon& ours = *ours_;
    ASSERT_EQ(ours.solar.size(), canon.size());
    Worst time, gamma, mag, lat, lon, width, duration;
    for (std::size_t i = 0; i < canon.size(); ++i) {
        const auto& c = canon[i];
        const auto& o = ours.solar[i];
        const std::string at = c.at("year") + "-" + c.at("month") + "-" + c.at("day");
        EXPECT_EQ(o.EclType, c.at("type")) << at;
        EXPECT_EQ(o.SarosNum, static_cast<long>(Num(c, "saros"))) << at;
        EXPECT_EQ(o.LunaNum, static_cast<long>(Num(c, "lunation"))) << at;
        // Our catalogue holds two grazing partials of antiquity (magnitude 0.0005 and 0.0001) that
        // the canon lacks, so from AD 101 on our numbers stand two above the canon's.
        EXPECT_EQ(o.CatNo - static_cast<int>(Num(c, "cat_no")), 2) << "catalogue number at " << at;
        time.Take((static_cast<double>(o.JD) - Num(c, "jd_td")) * 86400.0, at);
        gamma.Take(static_cast<double>(o.Gamma) / 1e4 - Num(c, "gamma"), at);
        mag.Take(static_cast<double>(o.Mag) / 1e4 - Num(c, "magnitude"), at);
        lat.Take(o.Latitude / 10.0 - Num(c, "lat_deg"), at);
        const double lonWest = o.Longitude / 10.0 +
                               (static_cast<double>(o.deltaT) - Num(c, "delta_t_s")) * kSiderealDegPerSecond;
        lon.Take(Wrap180(-lonWest - Num(c, "lon_deg")), at);
        EXPECT_EQ(o.PathWidth.has_value(), !c.at("path_width_km").empty()) << at;
        if (o.PathWidth && !c.at("path_width_km").empty()) {
            // Whole kilometres on both sides: small widths differ by the rounding alone.
            const double diff = std::stod(*o.PathWidth) - Num(c, "path_width_km");
            if (std::fabs(diff) > 1.0) width.Take(diff / Num(c, "path_width_km"), at);
        }
        const std::string& canonDur = c.at("central_duration");
        if (canonDur.size() != 6) {
            // No duration for partials, "-" for non-central umbral eclipses.
            EXPECT_EQ(o.CentralDur.value_or(""), canonDur) << at;
        } else if (!o.CentralDur || o.CentralDur->size() != 6) {
            ADD_FAILURE() << at << ": central duration missing";
        } else {
            const std::string& d = *o.CentralDur;
            duration.Take(
                std::stoi(d.substr(0, 2)) * 60 + std::stoi(d.substr(3, 2)) - Num(c, "central_duration_s"),
                at);
        }
    }
    EXPECT_LT(std::fabs(time.value), 2.0) << "TD of greatest eclipse (s), worst at " << time.where;
    EXPECT_LE(std::fabs(gamma.value), 0.00015) << "gamma, worst at " << gamma.where;
    EXPECT_LE(std::fabs(mag.value), 0.00015) << "magnitude, worst at " << mag.where;
    EXPECT_LE(std::fabs(lat.value), 0.21) << "latitude (deg), worst at " << lat.where;
    EXPECT_LE(std::fabs(lon.value), 0.31) << "longitude (deg, Delta T corrected), worst at " << lon.where;
    EXPECT_LE(std::fabs(width.value), 0.02) << "path width (relative, beyond 1 km), worst at " << width.where;
    EXPECT_LE(std::fabs(duration.value), 1.0) << "central duration (s), worst at " << duration.where;
    std::printf(
        "solar 1990-2030 worst: time %.2f s (%s), gamma %.4f, mag %.4f, lat %.2f, lon %.2f deg, width %.3f, "
        "duration %.0f s\n",
        time.value, time.where.c_str(), gamma.value, mag.value, lat.value, lon.value, width.value,
        duration.value);
}

TEST_F(ReferenceCanons, LunarEclipses1990To2030) {
    const auto canon = Years(ReadCsv(ReferenceDir() / "lunar_eclipses_5mcle.csv"), 1990, 2030);
    const TEclipseCanon& ours = *ours_;
    ASSERT_EQ(ours.lunar.size(), canon.size());
    Worst time, gamma, pen, umb, tot;
    for (std::size_t i = 0; i < canon.size(); ++i) {
        const auto& c = canon[i];
        const auto& o = ours.lunar[i];
        const std::string at = c.at("year") + "-" + c.at("month") + "-" + c.at("day");
        // The canon writes the total penumbral eclipse "Nx", the database "N*".
        std::string expected = c.at("type");
        if (expected == "Nx") expected = "N*";
        const std::string& got = o.EclType;
        EXPECT_EQ(got, expected) << at;
        EXPECT_EQ(o.SarosNum, static_cast<long>(Num(c, "saros"))) << at;
        EXPECT_EQ(o.LunaNum, static_cast<long>(Num(c, "lunation"))) << at;
        // The canon lists a penumbral eclipse of -780 Dec 13 (penumbral magnitude 0.0004) that the
        // Moon misses by our shadow, so from then on our numbers stand one below the canon's.
        EXPECT_EQ(o.CatNo - static_cast<int>(Num(c, "cat_no")), -1) << "catalogue number at " << at;
        EXPECT_EQ(o.QSE, c.at("qse")) << at;
        EXPECT_EQ(o.Latitude, static_cast<int>(Num(c, "lat_deg"))) << at;
        time.Take((static_cast<double>(o.JD) - Num(c, "jd_td")) * 86400.0, at);
        gamma.Take(static_cast<double>(o.Gamma) / 1e4 - Num(c, "gamma"), at);
        pen.Take(static_cast<double>(o.MagPen) / 1e4 - Num(c, "pen_mag"), at);
        umb.Take(static_cast<double>(o.MagUmbra) / 1e4 - Num(c, "um_mag"), at);
        EXPECT_EQ(o.DurationTot.has_value(), !c.at("tot_duration_min").empty()) << at;
        if (o.DurationTot && !c.at("tot_duration_min").empty()) {
            const std::string& d = *o.DurationTot;
            const double s =
                std::stoi(d.substr(0, 2)) * 3600 + std::stoi(d.substr(3, 2)) * 60 + std::stoi(d.substr(6, 2));
            tot.Take(s - Num(c, "tot_duration_min") * 60.0, at);
        }
    }
    EXPECT_LT(std::fabs(time.value), 3.0) << "TD of greatest eclipse (s), worst at " << time.where;
    EXPECT_LE(std::fabs(gamma.value), 0.00015) << "gamma, worst at " << gamma.where;
    EXPECT_LE(std::fabs(pen.value), 0.0005) << "penumbral magnitude, worst at " << pen.where;
    EXPECT_LE(std::fabs(umb.value), 0.0005) << "umbral magnitude, worst at " << umb.where;
    EXPECT_LE(std::fabs(tot.value), 10.0) << "total duration (s; canon in 0.1 min), worst at " << tot.where;
    std::printf("lunar 1990-2030 worst: time %.2f s (%s), gamma %.4f, pen %.4f, umb %.4f, totality %.1f s\n",
                time.value, time.where.c_str(), gamma.value, pen.value, umb.value, tot.value);
}

}  // namespace
}  // namespace corvane::eclipses
