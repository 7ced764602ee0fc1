#include "timecore/delta_t.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "timecore/calendar.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

double Seconds(const TDeltaTState& s, long double jd) {
    return static_cast<double>(s.DeltaT(jd) * 86400.0L);
}

double SecondsAtYear(const TDeltaTState& s, long double year) {
    return Seconds(s, DecimalYearToJD(year));
}

// A scratch folder of its own per test.
class DeltaTFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("qel-timecore-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        state = std::make_unique<TDeltaTState>();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    fs::path dir;
    std::unique_ptr<TDeltaTState> state;
};

TEST(DeltaT, BuiltInTableAndItsExtrapolation) {
    const auto s = std::make_unique<TDeltaTState>();
    EXPECT_NEAR(SecondsAtYear(*s, 2000.0L), 63.83, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*s, 2000.5L), 63.96, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*s, 1620.0L), 124.00, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*s, 2020.0L), 71.00, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*s, 2030.0L), 82.465, 1e-9);
    // Joins the last value without a step.
    EXPECT_NEAR(SecondsAtYear(*s, 2020.0001L), 71.00, 1e-3);
    EXPECT_EQ(s->BuiltInVersion(), "2009/2");
    EXPECT_EQ(s->BuiltInHeader(), "Corvane Ephemeris delta T table");
    EXPECT_EQ(s->BuiltInValue(1871), 10);
    EXPECT_EQ(s->BuiltInValue(1619), 0);
}

// The two parabolas of Astronomical Algorithms (Meeus, 2nd ed., chapter 10): before 948
// 2177 + 497 t + 44.1 t^2, from 948 on 102 + 102 t + 25.3 t^2, t in centuries from 2000.
TEST(DeltaT, FormulasGovernWithoutTables) {
    struct Case {
        long double year;
        double seconds, tolerance;
        const char* source;
    };
    const Case cases[] = {
        // Published: P. Schlyter's comparison of Delta T formulae (projectpluto.com, guide-user
        // message 1191, 2001) lists 9877 s at the year 0 for the second edition's formula, to the second.
        {0.0L, 9877.0, 0.5, "year 0, published"},
        // The Part's own figures.
        {1000.0L, 1612.0, 1e-9, "y >= 948"},
        {500.0L, 4644.5, 1e-9, "y < 948"},
        // Worked by hand: at 948 the parabolas differ by 0.2 s; 948.0 already takes the modern one.
        {948.0L, 1828.92112, 1e-9, "y = 948, modern parabola (the older gives 1829.12464)"},
        {947.5L, 1831.2800625, 1e-9, "y = 947.5, older parabola (the modern gives 1831.0733125)"},
        {1619.0L, 80.63733, 1e-9, "just before the table"},
    };
    const auto s = std::make_unique<TDeltaTState>();
    for (const Case& c : cases) EXPECT_NEAR(SecondsAtYear(*s, c.year), c.seconds, c.tolerance) << c.source;
    s->SetUseInternalDeltaTTable(false);
    EXPECT_NEAR(SecondsAtYear(*s, 2000.0L), 102.0, 1e-9) << "built-in table switched off";
    EXPECT_NEAR(SecondsAtYear(*s, 1850.0L), 5.925, 1e-9) << "built-in table switched off";
}

TEST(DeltaT, TDToUTSubtractsDeltaTAtTheTDInstant) {
    const auto s = std::make_unique<TDeltaTState>();
    const long double jd = 2451544.5L;
    EXPECT_EQ(s->TDToUT(jd), jd - s->DeltaT(jd));
    EXPECT_NEAR(static_cast<double>((jd - s->TDToUT(jd)) * 86400.0L), 63.83, 1e-6);
}

TEST_F(DeltaTFiles, UserTableInterpolatesAndHoldsItsEnds) {
    const std::string file = Write("two", "1800 : 13.7\n1900 : -2.7\n");
    ASSERT_EQ(state->LoadDeltaTTable(file), 0);
    const auto& t = state->DeltaTTable();
    EXPECT_TRUE(t.IsLoaded);
    EXPECT_EQ(t.NumValues, 2);
    EXPECT_EQ(t.Error, 0);
    EXPECT_EQ(t.LineNumber, 2);
    EXPECT_EQ(t.FileName, file);

    state->SetUseInternalDeltaTTable(false);
    const long double j1800 = DecimalYearToJD(1800.0L), j1900 = DecimalYearToJD(1900.0L);
    EXPECT_NEAR(Seconds(*state, j1800), 13.7, 1e-6);
    EXPECT_NEAR(Seconds(*state, j1800 - 50000), 13.7, 1e-6) << "no extrapolation before the first entry";
    EXPECT_NEAR(Seconds(*state, j1900), -2.7, 1e-6);
    EXPECT_NEAR(Seconds(*state, j1900 + 50000), -2.7, 1e-6) << "no extrapolation after the last entry";
    EXPECT_NEAR(Seconds(*state, (j1800 + j1900) / 2), 5.5, 1e-6);

    state->SetUseInternalDeltaTTable(true);
    EXPECT_NEAR(SecondsAtYear(*state, 1850.0L), 7.10, 1e-9) << "built-in table wins from 1620";
    EXPECT_NEAR(SecondsAtYear(*state, 1000.0L), 13.7, 1e-6) << "user table before 1620";
}

TEST_F(DeltaTFiles, LineSyntaxAndTheInclusiveRangesOfYearsAndJDs) {
    // Years from -3000 to 3000 and JDs from 625000 to 2817000 are both inclusive; blanks and
    // comments around the values do not matter.
    const std::string file = Write("syntax",
                                   "625000 : 0\n"
                                   "  -3000:1.5\t\n"
                                   "1820.5 : 11.9 ! mid-year value\n"
                                   "\t3000 :  -2 !\n"
                                   "2817000 : 1e1\n");
    ASSERT_EQ(state->LoadDeltaTTable(file), 0);
    const auto& t = state->DeltaTTable();
    ASSERT_EQ(t.NumValues, 5);
    struct Entry {
        long double jd;
        double dt;
        const char* why;
    };
    const Entry expected[] = {{625000.0L, 0.0, "lowest JD"},
                              {DecimalYearToJD(-3000.0L), 1.5, "lowest year"},
                              {DecimalYearToJD(1820.5L), 11.9, "the documented example line"},
                              {DecimalYearToJD(3000.0L), -2.0, "highest year"},
                              {2817000.0L, 10.0, "highest JD, exponent form"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(t.Values[static_cast<std::size_t>(i)].JD, static_cast<double>(expected[i].jd))
            << expected[i].why;
        EXPECT_DOUBLE_EQ(t.Values[static_cast<std::size_t>(i)].DT, expected[i].dt) << expected[i].why;
    }
}

TEST_F(DeltaTFiles, BisectionMatchesALinearSearchOverALongTable) {
    // 5000 monthly-ish entries given as JDs with comments and blank lines between them.
    std::string text = "! synthetic table\n\n";
    std::vector<std::pair<double, double>> entries;
    for (int i = 0; i < 5000; ++i) {
        const double jd = 2000000.0 + 30.5 * i + (i % 7) * 0.25;
        const double dt = 100.0 - 0.01 * i + (i % 13) * 0.5;
        entries.emplace_back(jd, dt);
        text += std::to_string(jd) + ":" + std::to_string(dt) + (i % 100 == 0 ? "  ! note\n" : "\n");
    }
    ASSERT_EQ(state->LoadDeltaTTable(Write("long", text)), 0);
    state->SetUseInternalDeltaTTable(false);
    ASSERT_EQ(state->DeltaTTable().NumValues, 5000);
    double worst = 0;
    for (long double x = 2000000.1L; x < entries.back().first; x += 17.3L) {
        std::size_t k = 1;
        while (x > entries[k].first) ++k;
        const double x0 = entries[k - 1].first, x1 = entries[k].first;
        const double expect = entries[k - 1].second + (entries[k].second - entries[k - 1].second) *
                                                          (static_cast<double>(x) - x0) / (x1 - x0);
        worst = std::max(worst, std::abs(Seconds(*state, x) - expect));
    }
    EXPECT_LT(worst, 1e-6) << "largest difference to a plain search";
}

TEST_F(DeltaTFiles, LoadErrorsGiveCodeLineAndMessage) {
    struct Case {
        const char* why;
        std::string content;
        int code;
        int line;
        const char* text;
    };
    const std::string six = [] {
        std::string s;
        for (int i = 0; i < 6000; ++i) s += std::to_string(625000 + i) + " : 1\n";
        return s;
    }();
    const Case cases[] = {
        {"no colon after a blank and a comment line", "1800 : 1\n\n! comment\n1900 2\n", 2, 4,
         "Syntax error."},
        {"time not a number", "18x0 : 1\n", 2, 1, "Syntax error."},
        {"delta T not a number", "1800 : 1\n1900 : abc\n", 2, 2, "Syntax error."},
        {"comma as decimal separator", "1800,5 : 1\n", 2, 1, "Syntax error."},
        {"year beyond 3000", "3000.5 : 1\n", 4, 1, "JD or year out of range."},
        {"between years and JDs", "624999 : 1\n", 4, 1, "JD or year out of range."},
        {"JD beyond the span", "2817000.5 : 1\n", 4, 1, "JD or year out of range."},
        {"same instant twice", "1800 : 1\n1800 : 2\n", 5, 2, "No ascending order."},
        {"descending", "2451545 : 1\n1999 : 2\n", 5, 2, "No ascending order."},
        {"6001st entry", six + "! trailer\n625000000 : 1\n", 3, 6002, "Too much data."},
        {"a Delta T that cannot be one", "1800 : 1\n1900 : 1e15\n", 7, 2, "Delta T out of range."},
    };
    for (const auto& c : cases) {
        const std::string file = Write("bad", c.content);
        try {
            state->LoadDeltaTTable(file);
            ADD_FAILURE() << c.why << ": loaded";
        } catch (const Error& e) {
            const std::string expected = "Error reading delta-T table:\r\nLine " + std::to_string(c.line) +
                                         ": " + c.text + "\r\n" + file;
            EXPECT_EQ(e.what(), expected) << c.why;
        }
        EXPECT_EQ(state->DeltaTTable().Error, c.code) << c.why;
        EXPECT_EQ(state->DeltaTTable().LineNumber, c.line) << c.why;
        EXPECT_FALSE(state->DeltaTTable().IsLoaded) << c.why;
        EXPECT_EQ(state->DeltaTTable().NumValues, 0) << c.why;
    }
}

// Lines end with LF, CR LF or CR alone (old Mac editors): the entries and the line numbers of an
// error are the same whichever a file uses, and CR LF counts as one line end, not two.
TEST_F(DeltaTFiles, EveryLineEndLoadsTheSame) {
    const std::string lines[] = {"! test series", "1800.0 : 13.7", "", "1900.0 : -2.7", "2000 : 63.8"};
    for (const char* end : {"\n", "\r\n", "\r"}) {
        std::string content;
        for (const std::string& l : lines) content += l + end;
        const std::string file = Write("ends", content);
        ASSERT_EQ(state->LoadDeltaTTable(file), 0) << "end " << static_cast<int>(end[0]);
        EXPECT_EQ(state->DeltaTTable().NumValues, 3);
        EXPECT_EQ(state->DeltaTTable().LineNumber, 5);
        EXPECT_DOUBLE_EQ(state->DeltaTTable().Values[1].DT, -2.7);
        const std::string bad = Write("bad ends", content + "2100 : x" + end);
        try {
            state->LoadDeltaTTable(bad);
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Error reading delta-T table:\r\nLine 6: Syntax error.\r\n" + bad);
        }
    }
    // The last line without an end is read too.
    ASSERT_EQ(state->LoadDeltaTTable(Write("no end", "1800 : 1\r1900 : 2")), 0);
    EXPECT_EQ(state->DeltaTTable().NumValues, 2);
}

// A file without a single entry is refused (it used to load and leave the formulas in charge
// without a word); a byte-order mark before the first line is passed over.
TEST_F(DeltaTFiles, EmptyFilesAreRefusedAndAByteOrderMarkIsPassedOver) {
    for (const char* content : {"", "! only a comment\n\n"}) {
        const std::string file = Write("empty", content);
        try {
            state->LoadDeltaTTable(file);
            ADD_FAILURE() << "an empty file loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), "Error reading delta-T table:\r\nNo data.\r\n" + file);
        }
        EXPECT_EQ(state->DeltaTTable().Error, 6);
        EXPECT_FALSE(state->DeltaTTable().IsLoaded);
    }
    ASSERT_EQ(state->LoadDeltaTTable(Write("bom",
                                           "\xEF\xBB\xBF"
                                           "1900 : -2.7\n2000 : 63.8\n")),
              0);
    EXPECT_EQ(state->DeltaTTable().NumValues, 2);
}

TEST_F(DeltaTFiles, SixThousandEntriesWithTrailingCommentsLoad) {
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += std::to_string(i / 2) + (i % 2 ? ".5" : "") + ":" + std::to_string(i) + "\n";
    text += "! end\n\n! really the end\n";
    ASSERT_EQ(state->LoadDeltaTTable(Write("full", text)), 0);
    EXPECT_EQ(state->DeltaTTable().NumValues, 6000);
    EXPECT_EQ(state->DeltaTTable().LineNumber, 6003);
}

TEST_F(DeltaTFiles, MissingFileAndFallbackAfterAFailedLoad) {
    ASSERT_EQ(state->LoadDeltaTTable(Write("good", "1800:13.7\r\n1900:-2.7\r\n")), 0) << "CR LF lines";
    state->SetUseInternalDeltaTTable(false);
    EXPECT_NEAR(SecondsAtYear(*state, 1850.0L), 5.5, 1e-3);

    const std::string missing = (dir / "JPL HORIZONS missing").string();
    try {
        state->LoadDeltaTTable(missing);
        ADD_FAILURE() << "missing file loaded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Error reading delta-T table:\r\nFile not found:\r\n" + missing);
    }
    EXPECT_EQ(state->DeltaTTable().Error, 1);
    EXPECT_EQ(state->DeltaTTable().FileName, missing);
    // The earlier table is gone: the formula governs again, or the built-in table from 1620.
    EXPECT_NEAR(SecondsAtYear(*state, 1850.0L), 5.925, 1e-9) << "the modern parabola";
    state->SetUseInternalDeltaTTable(true);
    EXPECT_NEAR(SecondsAtYear(*state, 1850.0L), 7.10, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*state, 1000.0L), 1612.0, 1e-9);
}

TEST_F(DeltaTFiles, AFolderInsteadOfAFileIsAReadError) {
    fs::create_directories(dir / "folder");
    EXPECT_THROW(state->LoadDeltaTTable((dir / "folder").string()), Error);
    EXPECT_FALSE(state->DeltaTTable().IsLoaded);
}

TEST_F(DeltaTFiles, DeltaTDatReplacesTheBuiltInRecordOnlyWithTheRightHeader) {
    auto record = DefaultDeltaTRecord();
    ASSERT_EQ(record.size(), 852u);
    EXPECT_EQ(record[0], 31);
    EXPECT_EQ(record[41], 6);
    EXPECT_EQ(record[50], 12400 & 0xFF);
    EXPECT_EQ(record[51], 12400 >> 8);
    // Year 2000 holds 6383 = 0x18EF at offset 50 + 2 * 380.
    EXPECT_EQ(record[50 + 760], 0xEF);
    EXPECT_EQ(record[51 + 760], 0x18);

    const auto writeDat = [&](const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir / "deltaT.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    auto changed = std::vector<std::uint8_t>(record.begin(), record.end());
    changed[50 + 760] = 0x10;  // 2000: 0x1810 = 6160
    changed[42] = '3';         // version "3009/2"
    writeDat(changed);
    state->LoadBuiltInDeltaT(dir);
    EXPECT_NEAR(SecondsAtYear(*state, 2000.0L), 61.60, 1e-9);
    EXPECT_EQ(state->BuiltInVersion(), "3009/2");

    auto wrongHeader = changed;
    wrongHeader[5] = 'x';
    writeDat(wrongHeader);
    state->LoadBuiltInDeltaT(dir);
    EXPECT_NEAR(SecondsAtYear(*state, 2000.0L), 63.83, 1e-9) << "header differs in one character";

    writeDat(std::vector<std::uint8_t>(changed.begin(), changed.begin() + 851));
    state->LoadBuiltInDeltaT(dir);
    EXPECT_NEAR(SecondsAtYear(*state, 2000.0L), 63.83, 1e-9) << "short file";

    // A file of one record ends the table in 2020, as before the extension existed: after 2020 the
    // parabola joins the record's 2020 value.
    changed[50 + 800] = 0x44;  // 2020: 0x1B44 = 6980
    writeDat(changed);
    state->LoadBuiltInDeltaT(dir);
    EXPECT_EQ(state->BuiltInLastYear(), 2020);
    EXPECT_EQ(state->ExtensionVersion(), "");
    EXPECT_EQ(state->BuiltInValue(2021), 0);
    EXPECT_NEAR(SecondsAtYear(*state, 2030.0L), 69.80 + 134.877 - 123.412, 1e-9) << "one record";

    fs::remove(dir / "deltaT.dat");
    state->LoadBuiltInDeltaT(dir);
    EXPECT_EQ(state->BuiltInVersion(), "2009/2") << "missing file";
}

// deltaT.dat may carry a second record, the extension after 2020: its header, a version and the
// values of 2021..2421 up to the last observed year, then the no-value mark.
std::vector<std::uint8_t> ExtensionRecord(const std::vector<std::int16_t>& values,
                                          std::string_view header = DeltaTExtensionHeader,
                                          std::string_view version = "ext/1") {
    std::vector<std::uint8_t> r(DeltaTRecordSize, 0);
    r[0] = static_cast<std::uint8_t>(header.size());
    std::copy(header.begin(), header.end(), r.begin() + 1);
    r[41] = static_cast<std::uint8_t>(version.size());
    std::copy(version.begin(), version.begin() + static_cast<long>(std::min<std::size_t>(version.size(), 8)),
              r.begin() + 42);
    for (std::size_t i = 0; i < DeltaTYearCount; ++i) {
        const auto v = static_cast<std::uint16_t>(i < values.size() ? values[i] : DeltaTNoValue);
        r[50 + 2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        r[51 + 2 * i] = static_cast<std::uint8_t>(v >> 8);
    }
    return r;
}

TEST_F(DeltaTFiles, TheExtensionRecordContinuesTheTableAfter2020) {
    const auto first = DefaultDeltaTRecord();  // 2020: 71.00 s
    const auto writeDat = [&](const std::vector<std::uint8_t>& second,
                              std::size_t firstSize = DeltaTRecordSize) {
        std::ofstream out(dir / "deltaT.dat", std::ios::binary);
        out.write(reinterpret_cast<const char*>(first.data()), static_cast<std::streamsize>(firstSize));
        out.write(reinterpret_cast<const char*>(second.data()), static_cast<std::streamsize>(second.size()));
    };
    // 2021: 70.00, 2022: 69.50, 2023: 69.20 s.
    writeDat(ExtensionRecord({7000, 6950, 6920}));
    state->LoadBuiltInDeltaT(dir);
    ASSERT_EQ(state->BuiltInLastYear(), 2023);
    EXPECT_EQ(state->ExtensionVersion(), "ext/1");
    EXPECT_EQ(state->BuiltInVersion(), "2009/2") << "the first record's version stays the table's";
    EXPECT_EQ(state->BuiltInValue(2022), 6950);
    EXPECT_EQ(state->BuiltInValue(2024), 0);
    EXPECT_NEAR(SecondsAtYear(*state, 2020.5L), 70.50, 1e-9) << "between the records";
    EXPECT_NEAR(SecondsAtYear(*state, 2021.0L), 70.00, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*state, 2022.25L), 69.425, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*state, 2023.0L), 69.20, 1e-9);
    // After the last year the parabola joins its value without a step: 102 + 102 t + 25.3 t^2 is
    // 125.735 at 2023 and 134.877 at 2030.
    EXPECT_NEAR(SecondsAtYear(*state, 2023.0001L), 69.20, 1e-3);
    EXPECT_NEAR(SecondsAtYear(*state, 2030.0L), 69.20 + 134.877 - 126.79837, 1e-9);
    EXPECT_NEAR(SecondsAtYear(*state, 2000.0L), 63.83, 1e-9) << "the first record is untouched";

    // A bad second record is ignored: the table ends in 2020 as with one record.
    const double oneRecord2030 = 71.00 + 134.877 - 123.412;
    std::vector<std::int16_t> gap{7000, 6950, 6920};
    auto gapRecord = ExtensionRecord(gap);
    gapRecord[50 + 2 * 5] = 0x10;  // 2026 holds a value after the no-value mark of 2024
    gapRecord[51 + 2 * 5] = 0x1B;
    auto shortRecord = ExtensionRecord({7000});
    shortRecord.pop_back();
    auto tooLongVersion = ExtensionRecord({7000});
    tooLongVersion[41] = 9;
    struct Bad {
        const char* why;
        std::vector<std::uint8_t> second;
    };
    const Bad bad[] = {
        {"header differs in one character", ExtensionRecord({7000}, "Corvane Ephemeris delta T after 2021")},
        {"the first record's header", ExtensionRecord({7000}, DeltaTHeader)},
        {"version longer than 8 characters", tooLongVersion},
        {"no value at all", ExtensionRecord({})},
        {"a value after the no-value mark", gapRecord},
        {"a jump of more than 5 s from 2020", ExtensionRecord({6000})},
        {"a jump of more than 5 s between its years", ExtensionRecord({7000, 7600})},
        {"values in the wrong byte order", ExtensionRecord({static_cast<std::int16_t>(0x581B)})},
        {"short record", shortRecord},
    };
    for (const Bad& b : bad) {
        writeDat(b.second);
        state->LoadBuiltInDeltaT(dir);
        EXPECT_EQ(state->BuiltInLastYear(), 2020) << b.why;
        EXPECT_EQ(state->ExtensionVersion(), "") << b.why;
        EXPECT_NEAR(SecondsAtYear(*state, 2030.0L), oneRecord2030, 1e-9) << b.why;
    }
    // A first record that is refused takes its extension with it.
    writeDat(ExtensionRecord({7000}), 0);
    state->LoadBuiltInDeltaT(dir);
    EXPECT_EQ(state->BuiltInLastYear(), 2020) << "second record alone";
    // Loading again forgets an extension read before.
    writeDat(ExtensionRecord({7000}));
    state->LoadBuiltInDeltaT(dir);
    EXPECT_EQ(state->BuiltInLastYear(), 2021);
    fs::remove(dir / "deltaT.dat");
    state->LoadBuiltInDeltaT(dir);
    EXPECT_EQ(state->BuiltInLastYear(), 2020) << "missing file";
}

// The installed deltaT.dat replaces the built-in record (whose values after 2009 were predictions:
// 75.6 s for 2024) by the observed series, 1 January of each year, under a version of its own.
TEST(DeltaTInstalled, TheFileFollowsTheObservedSeries) {
    const fs::path folder = fs::path(QEL_INSTALL_DIR);
    if (!fs::exists(folder / "deltaT.dat")) GTEST_SKIP() << "not built: " << folder / "deltaT.dat";
    auto state = std::make_unique<TDeltaTState>();
    state->LoadBuiltInDeltaT(folder);
    EXPECT_EQ(state->BuiltInVersion(), "2026/obs");
    EXPECT_EQ(state->BuiltInHeader(), DeltaTHeader);
    // USNO / IERS, TT - UT1 on 1 January (deltat.data), seconds.
    struct Published {
        int year;
        double seconds;
    };
    const Published published[] = {{1990, 56.8553}, {2000, 63.8285}, {2010, 66.0699},
                                   {2016, 68.1024}, {2019, 69.2202}, {2020, 69.3612}};
    for (const Published& p : published)
        EXPECT_NEAR(state->BuiltInValue(p.year) / 100.0, p.seconds, 0.005) << p.year;
    EXPECT_NE(state->BuiltInValue(2015), TDeltaTState().BuiltInValue(2015)) << "not the built-in record";

    // After 2020 the extension record holds the observed values (IERS, 1 January 2024: 69.1752 s;
    // USNO's annual values give about 69.2 s for 2024), not the parabola from 2020 (74.0 s).
    EXPECT_GE(state->BuiltInLastYear(), 2026);
    EXPECT_EQ(state->ExtensionVersion(), "2026/obs");
    EXPECT_NEAR(SecondsAtYear(*state, 2024.0L), 69.2, 0.05);
    EXPECT_NEAR(SecondsAtYear(*state, 2024.5L), 69.2, 0.05);

    // Every year the observed series holds, when the reference data is at hand.
    const fs::path reference = fs::path(QEL_REFERENCE_DIR) / "delta_t" / "usno_historic_deltat_1657_1984.csv";
    std::ifstream in(reference);
    if (!in) GTEST_SKIP() << "reference series not found: " << reference;
    std::string line;
    std::getline(in, line);  // header
    int compared = 0;
    double worst = 0;
    while (std::getline(in, line)) {
        const double year = std::stod(line.substr(0, line.find(',')));
        const double seconds = std::stod(line.substr(line.find(',') + 1));
        if (year != std::floor(year) || year > 1972) continue;
        const double error =
            std::fabs(state->BuiltInValue(static_cast<std::int32_t>(year)) / 100.0 - seconds);
        worst = std::max(worst, error);
        EXPECT_LE(error, 0.005) << year;
        ++compared;
    }
    EXPECT_EQ(compared, 1972 - 1657 + 1);
    std::printf("deltaT.dat against USNO historic 1657..1972: %d years, largest difference %.4f s\n",
                compared, worst);
}

// The extension's years against the IERS values of 1 January (observed ones; the file keeps no
// predictions), when the reference data is at hand.
TEST(DeltaTInstalled, TheExtensionFollowsTheIersSeries) {
    const fs::path folder = fs::path(QEL_INSTALL_DIR);
    if (!fs::exists(folder / "deltaT.dat")) GTEST_SKIP() << "not built: " << folder / "deltaT.dat";
    auto loaded = std::make_unique<TDeltaTState>();
    loaded->LoadBuiltInDeltaT(folder);
    const TDeltaTState& state = *loaded;
    const fs::path reference =
        fs::path(QEL_REFERENCE_DIR) / "delta_t" / "iers_deltat_jan1_1974_2027_via_skyfield.csv";
    std::ifstream in(reference);
    if (!in) GTEST_SKIP() << "reference series not found: " << reference;
    std::string line;
    std::getline(in, line);  // year,month,day,tt_minus_ut1_s,status
    int compared = 0, lastObserved = 0;
    double worst = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        for (std::size_t at = 0;;) {
            const std::size_t comma = line.find(',', at);
            cells.push_back(line.substr(at, comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        ASSERT_EQ(cells.size(), 5u) << line;
        const int year = std::stoi(cells[0]);
        if (year <= DeltaTLastYear || cells[4] != "observed_or_rapid") continue;
        lastObserved = std::max(lastObserved, year);
        const double error = std::fabs(state.BuiltInValue(year) / 100.0 - std::stod(cells[3]));
        worst = std::max(worst, error);
        EXPECT_LE(error, 0.005) << year;
        ++compared;
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(state.BuiltInLastYear(), lastObserved) << "the extension ends with the last observed year";
    std::printf("deltaT.dat extension against IERS 1 January 2021..%d: %d years, largest difference %.4f s\n",
                lastObserved, compared, worst);
}

TEST(DeltaTShipped, EveryShippedFileLoads) {
    const fs::path folder = fs::path(QEL_SOURCE_DIR) / "data" / "deltat";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no folder " << folder;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const auto name = entry.path().filename().string();
        const auto ext = entry.path().extension().string();
        // The folder also holds its build description and notes.
        if (name == "CMakeLists.txt" || ext == ".md" || ext == ".cmake" || ext == ".py" ||
            name.front() == '.')
            continue;
        ++files;
        const auto s = std::make_unique<TDeltaTState>();
        try {
            EXPECT_EQ(s->LoadDeltaTTable(entry.path().string()), 0) << name;
        } catch (const Error& e) {
            ADD_FAILURE() << name << ": " << e.what();
            continue;
        }
        EXPECT_GT(s->DeltaTTable().NumValues, 0) << name;
        EXPECT_LT(s->DeltaTTable().NumValues, 6000) << name;
    }
    if (files == 0) GTEST_SKIP() << "no Delta T files in " << folder;
}

}  // namespace
}  // namespace corvane
