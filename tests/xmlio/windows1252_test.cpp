#include <gtest/gtest.h>

#include <string>

#include "xmlio/windows1252.hpp"

namespace corvane::xmlio {
namespace {

TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), all);
}

TEST(Windows1252, MapsTheCodePageCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp1252;
    };
    const Case cases[] = {
        {"ascii", "Saturn", "Saturn"},
        {"latin-1 letter", "J\xC3\xBCpiter", "J\xFCpiter"},
        {"euro sign at 0x80", "\xE2\x82\xAC", "\x80"},
        {"left double quote at 0x93", "\xE2\x80\x9C", "\x93"},
        {"Cyrillic Zhe is a reference", "\xD0\x96", "&#1046;"},
        {"emoji beyond the BMP is a reference", "\xF0\x9F\x8C\x99", "&#127769;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.cp1252) << c.what;
        if (c.cp1252.find("&#") == std::string::npos) {
            EXPECT_EQ(Windows1252ToUtf8(c.cp1252), c.utf8) << c.what;
        }
    }
}

TEST(Windows1252, MalformedUtf8BytesAreKept) {
    EXPECT_FALSE(IsValidUtf8("a\xC3"));
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a\xC3");
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
}

}  // namespace
}  // namespace corvane::xmlio
