#include "timecore/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timecore/ephemeris_vocabulary.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsByTheConverterRules) {
    struct Case {
        const char* line;
        Args expected;
        const char* why;
    };
    const Case cases[] = {
        {R"("zrx" "C:\Docs\old table.qel" "C:\Tables\Temporary\")",
         {"zrx", R"(C:\Docs\old table.qel)", R"(C:\Tables\Temporary\)"},
         "final backslash stays"},
        {"a  b\tc\r\nd", {"a", "b", "c", "d"}, "blanks and control characters separate"},
        {R"(pre"quoted part"post next)", {"prequoted partpost", "next"}, "runs join"},
        {R"(one "" three)", {"one", "", "three"}, "empty quoted argument"},
        {R"("unclosed quote  here)", {"unclosed quote  here"}, "unclosed quote runs to the end"},
        {"   ", {}, "only blanks"},
        {"", {}, "empty"},
        {R"(a\"b c)", {"a\\b c"}, "backslash does not escape the quote"},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.why;
}

TEST(CommandLine, JoinRoundTripsAndRefusesQuotes) {
    const Args args = {"/opt/qel/zrx", "/home/u/My Documents/t.qel", "/home/u/qel/Temporary/", ""};
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)), args);
    EXPECT_THROW(JoinCommandLine({"a\"b"}), Error);
}

TEST(EphemerisVocabulary, NumbersOfTheDocument) {
    EXPECT_EQ(qtyLon, 8);
    EXPECT_EQ(qtyElong, 19);
    EXPECT_EQ(qtyTimeSpan, 34);
    EXPECT_EQ(qtyJulianDay, 44);
    EXPECT_EQ(qtyGeneralPrec, 49);
    EXPECT_EQ(qtyLMST, 55);
    EXPECT_EQ(qtyUser + 1, QuantityCount);
    EXPECT_EQ(unAU, 6);
    EXPECT_EQ(unAUperDay, 9);
    EXPECT_EQ(unUser + 1, UnitCount);
    EXPECT_EQ(ZRPalette[8], 0x003C14DCu);
    EXPECT_EQ(ZRPalette[26], ZRGridColor);
    EXPECT_EQ(ZRPalette[31], 0x00B48246u);
    EXPECT_EQ(SeriesID(9, qtyPhase), 9017);
}

}  // namespace
}  // namespace corvane
