#include "sky/world_outlines.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "timecore/error.hpp"

namespace corvane::sky {
namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name, const std::vector<unsigned char>& bytes) {
    const fs::path p = fs::temp_directory_path() / ("qel-sky-outlines-" + name);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
}

// Two lines: (1001, 32.5N, 117.1W), (1, ...), then a new line (1002, ...).
TEST(WorldOutlines, TriplesOfArcMinutesMakeLinesThatStartAtCodesFrom1000) {
    auto le = [](int v) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        return std::vector<unsigned char>{static_cast<unsigned char>(u & 0xff),
                                          static_cast<unsigned char>(u >> 8)};
    };
    std::vector<unsigned char> bytes;
    for (auto [c, lat, lon] : std::vector<std::array<int, 3>>{{1001, 1950, -7026},
                                                              {1, 1959, -7030},
                                                              {2, 1961, -7033},
                                                              {1002, -600, 10800},
                                                              {1, -601, 10799}}) {
        for (int v : {c, lat, lon}) {
            const auto w = le(v);
            bytes.insert(bytes.end(), w.begin(), w.end());
        }
    }
    const fs::path p = Scratch("two.PNT", bytes);
    const auto lines = ReadWorldDataBankLines(p);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0][0].lat, 32.5);
    EXPECT_DOUBLE_EQ(lines[0][0].lon, -117.1);
    EXPECT_DOUBLE_EQ(lines[1][0].lat, -10.0);
    EXPECT_DOUBLE_EQ(lines[1][0].lon, 180.0);
    // A file cut in the middle of a triple is refused, never read halfway.
    bytes.pop_back();
    EXPECT_THROW(ReadWorldDataBankLines(Scratch("cut.PNT", bytes)), Error);
    EXPECT_THROW(ReadWorldDataBankLines(fs::temp_directory_path() / "qel-no-such-outlines.PNT"), Error);
    fs::remove(p);
    fs::remove(fs::temp_directory_path() / "qel-sky-outlines-cut.PNT");
}

// The packaged data (marble-data): the coast runs past San Diego, the border between the United
// States and Canada follows the 49th parallel west of the Great Lakes.
TEST(WorldOutlines, ThePackagedCoastsAndBordersAreRead) {
    if (!fs::exists(fs::path(kWorldOutlinesDir) / "PCOAST.PNT"))
        GTEST_SKIP() << "marble-data is not installed";
    const WorldOutlines w = ReadWorldOutlines();
    EXPECT_GT(w.coasts.size(), 300u);
    EXPECT_GT(w.borders.size(), 100u);
    auto near = [](const std::vector<Polyline>& lines, GeoPoint p) {
        for (const Polyline& l : lines) {
            if (DistanceToPolylineKm(p, l) < 5.0) return true;
        }
        return false;
    };
    EXPECT_TRUE(near(w.coasts, {32.72, -117.25}));  // Point Loma, San Diego
    EXPECT_TRUE(near(w.borders, {49.0, -110.0}));   // Montana / Alberta
    EXPECT_FALSE(near(w.coasts, {39.0, -100.0}));   // Kansas
}

}  // namespace
}  // namespace corvane::sky
