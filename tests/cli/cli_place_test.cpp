#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_program.hpp"
#include "sky/local_circumstances.hpp"

// qel-cli --place: the columns seen from the place follow the table's own ones, with the values the
// sky core computes for the rows; the table's own columns stay as they are.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::CliProgram;
using test::RunResult;

constexpr double kSecond = 1.0 / 86400.0;
// Dallas, inside the path of 2024 April 8, with its zone.
const char* const kDallas = "32.78,-96.80,140,America/Chicago";
const sky::Place kDallasPlace{32.78, -96.80, 140};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        begin = end + 2;
    }
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// Julian day (UT) of "YYYY-MM-DD  hh:mm:ss" (Gregorian).
double JulianDayOf(const std::string& text) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &hh, &mm, &ss), 6) << text;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const int a = y / 100, b = 2 - a + a / 4;
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5 +
           (hh + mm / 60.0 + ss / 3600.0) / 24.0;
}

class CliPlace : public CliProgram {
  protected:
    // A constant Delta T of 69 s, so that the core's values can be computed here with the same one.
    std::vector<std::string> Export(int table, const std::string& format) {
        const fs::path file = dir_ / "delta-t.txt";
        if (!fs::exists(file)) std::ofstream(file) << "1000 : 69\n3000 : 69\n";
        return {"export",   "--table",      std::to_string(table), "--db",     db_.string(),
                "--deltat", file.string(),  "--no-internal-deltat", "--format", format};
    }
    // The rows as maps from header text to cell, for the CSV export.
    static std::vector<std::map<std::string, std::string>> Rows(const std::string& csv) {
        const std::vector<std::string> lines = Lines(csv);
        std::vector<std::map<std::string, std::string>> rows;
        if (lines.empty()) return rows;
        const std::vector<std::string> header = Fields(lines[0]);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = Fields(lines[i]);
            std::map<std::string, std::string> row;
            for (std::size_t c = 0; c < header.size() && c < f.size(); ++c) row[header[c]] = f[c];
            rows.push_back(std::move(row));
        }
        return rows;
    }
};

// Every line of the export with a place begins with the same line without one: the table's own
// columns are untouched, and the place's columns follow after a separator.
TEST_F(CliPlace, TheTablesOwnColumnsStayAsTheyAreAndTheLocalOnesFollow) {
    for (const int table : {0, 6, 7, 8, 9}) {
        SCOPED_TRACE("table " + std::to_string(table));
        const RunResult without = Run(Export(table, "csv"));
        std::vector<std::string> args = Export(table, "csv");
        args.insert(args.end(), {"--place", kDallas});
        const RunResult with = Run(args);
        ASSERT_EQ(without.status, 0) << without.err;
        ASSERT_EQ(with.status, 0) << with.err;
        const std::vector<std::string> a = Lines(without.out), b = Lines(with.out);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 1u);
        for (std::size_t i = 0; i < a.size(); ++i) {
            // A line without a place may end with an empty last cell, which the place's columns follow.
            ASSERT_EQ(b[i].substr(0, a[i].size()), a[i]) << b[i];
            EXPECT_EQ(b[i][a[i].size()], ',') << b[i];
        }
        EXPECT_NE((b[0] + b[1]).find("alt."), std::string::npos) << b[0] << '\n' << b[1];
    }
}

// The solar canon's local columns hold what the sky core computes for the row at the same Delta T.
TEST_F(CliPlace, SolarColumnsAreTheCoresValues) {
    std::vector<std::string> args = Export(8, "csv");
    args.insert(args.end(), {"--place", kDallas});
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const sky::SkyEphemeris eph;
    int total = 0;
    for (const auto& row : Rows(r.out)) {
        SCOPED_TRACE(row.at("No."));
        const sky::LocalSolar s = sky::ComputeLocalSolar(eph, std::stod(row.at("JD")), 69 * kSecond, kDallasPlace);
        static const char* const kTypes[] = {"not seen", "partial", "annular", "total"};
        EXPECT_EQ(row.at("Local type"), kTypes[static_cast<int>(s.type)]);
        if (s.type == sky::LocalSolarType::NotSeen) {
            EXPECT_EQ(row.at("Local mag."), "");
            continue;
        }
        EXPECT_NEAR(std::stod(row.at("Local mag.")), s.magnitude, 0.0005);
        EXPECT_NEAR(std::stod(row.at("Sun alt.")), s.sunAltitude, 0.05);
        EXPECT_NEAR((JulianDayOf(row.at("Max. (UT)")) - s.maximumUT) / kSecond, 0.0, 0.5 + 1e-3);
        // Central Daylight Time, five hours behind UT, on 2024 April 8.
        EXPECT_NEAR((JulianDayOf(row.at("Max. (local)")) - s.maximumUT) * 24.0, -5.0, 0.5 / 3600 + 1e-6);
        EXPECT_NE(row.at("Max. (local)").find("CDT"), std::string::npos);
        total += s.type == sky::LocalSolarType::Total;
    }
    EXPECT_EQ(total, 1);  // 2024 April 8
}

// The lunar canon's: the Moon's altitude at greatest eclipse and whether the eclipse is seen.
TEST_F(CliPlace, LunarColumnsAreTheCoresValues) {
    // The fixture's lunar rows lie near no eclipse; one more at the total eclipse of 2025 March 14
    // (greatest 06:58:43 TD), its other fields copied.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO Table_09 SELECT 9705, 2460748.7907, deltaT, LunaNum, SarosNum, EclType, "
                           "Gamma, Latitude, Longitude, QSE, MagPen, MagUmbra, DurationPen, DurationPar, "
                           "DurationTot FROM Table_09 WHERE CatNo = 10001",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::vector<std::string> args = Export(9, "csv");
    args.insert(args.end(), {"--place", kDallas});
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const sky::SkyEphemeris eph;
    const auto rows = Rows(r.out);
    ASSERT_FALSE(rows.empty());
    int computed = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at("No."));
        // A fixture row with no eclipse near its instant has no local circumstances: empty cells.
        sky::LocalLunar l;
        try {
            l = sky::ComputeLocalLunar(eph, std::stod(row.at("JD")), 69 * kSecond, kDallasPlace);
        } catch (const std::exception&) {
            EXPECT_EQ(row.at("Moon alt.") + row.at("Seen"), "");
            continue;
        }
        ++computed;
        EXPECT_NEAR(std::stod(row.at("Moon alt.")), l.altitudeGreatest, 0.05);
        static const char* const kSeen[] = {"not seen", "in part", "whole"};
        EXPECT_EQ(row.at("Seen"), kSeen[static_cast<int>(l.seen)]);
    }
    EXPECT_GT(computed, 0);
}

// The place reaches the other formats: the HTML page names it in its meta data; each calendar
// event carries its time at the place (the fixture's 2024 April 8 at 17:58:51 UT) and the columns.
TEST_F(CliPlace, HtmlAndCalendarCarryThePlace) {
    std::vector<std::string> html = Export(8, "html");
    html.insert(html.end(), {"--place", kDallas});
    const RunResult page = Run(html);
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("Local mag."), std::string::npos);
    EXPECT_NE(page.out.find("32.7800 N, 96.8000 W, 140 m, America/Chicago"), std::string::npos);

    std::vector<std::string> ics = Export(8, "ics");
    ics.insert(ics.end(), {"--place", kDallas});
    const RunResult calendar = Run(ics);
    ASSERT_EQ(calendar.status, 0) << calendar.err;
    std::string unfolded;  // lines of the calendar are folded at 75 octets
    for (std::size_t i = 0; i < calendar.out.size(); ++i) {
        if (calendar.out.compare(i, 3, "\r\n ") == 0) {
            i += 2;
            continue;
        }
        unfolded += calendar.out[i];
    }
    EXPECT_NE(unfolded.find("Local time: 2024-04-08  12:58:51 CDT\\nSeen from 32.78N 96.80W:\\nLocal type: total"),
              std::string::npos)
        << unfolded;

    // Without a place neither appears.
    const RunResult plain = Run(Export(8, "ics"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("Local"), std::string::npos);
}

// --seen keeps exactly the rows whose local columns say the event is seen: the solar eclipses with
// a local type, the lunar eclipses seen whole or in part.
TEST_F(CliPlace, SeenKeepsTheRowsSeenFromThePlace) {
    for (const auto& [table, column] : {std::pair{8, "Local type"}, std::pair{9, "Seen"}}) {
        SCOPED_TRACE("table " + std::to_string(table));
        if (table == 9) {  // a lunar eclipse to see, as above
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db,
                                   "INSERT INTO Table_09 SELECT 9705, 2460748.7907, deltaT, LunaNum, SarosNum, "
                                   "EclType, Gamma, Latitude, Longitude, QSE, MagPen, MagUmbra, DurationPen, "
                                   "DurationPar, DurationTot FROM Table_09 WHERE CatNo = 10001",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        std::vector<std::string> all = Export(table, "csv");
        all.insert(all.end(), {"--place", kDallas});
        std::vector<std::string> seen = all;
        seen.push_back("--seen");
        const RunResult a = Run(all), s = Run(seen);
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(s.status, 0) << s.err;
        std::vector<std::string> expected;
        const std::vector<std::string> lines = Lines(a.out);
        const auto rows = Rows(a.out);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string& value = rows[i].at(column);
            if (!value.empty() && value != "not seen") expected.push_back(lines[i + 1]);
        }
        std::vector<std::string> got = Lines(s.out);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front(), lines.front());
        got.erase(got.begin());
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(expected.empty());
        EXPECT_LT(expected.size(), rows.size());
    }
}

TEST_F(CliPlace, AFaultyPlaceIsABadArgument) {
    std::vector<std::string> args = Export(8, "csv");
    args.insert(args.end(), {"--place", "52.5,13.4,35,Nowhere/Town"});
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--place"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
}  // namespace corvane
