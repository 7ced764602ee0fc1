#include <gtest/gtest.h>

#include <string>

#include "xmlio/windows1252.hpp"

namespace corvane::xmlio {
namespace {

bool UndefinedByte(int b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Every byte survives the round trip, but for the five that the code page leaves undefined: a
// strict parser refuses them raw, so they come back as references to the same C1 control.
TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        expected += UndefinedByte(b) ? "&#" + std::to_string(b) + ";" : std::string(1, static_cast<char>(b));
    }
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), expected);
}

// The bytes 0x80..0x9F as the published code page (Unicode's CP1252.TXT) maps them; 0 marks the
// five undefined bytes, which read as the C1 control of the same number.
TEST(Windows1252, HighBytesFollowThePublishedCodePage) {
    constexpr char32_t kPublished[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
    };
    for (int b = 0x80; b <= 0x9F; ++b) {
        const char32_t published = kPublished[b - 0x80];
        std::string utf8;
        AppendUtf8(utf8, published != 0 ? published : static_cast<char32_t>(b));
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(Windows1252ToUtf8(byte), utf8) << "byte " << b;
        EXPECT_EQ(Utf8ToWindows1252(utf8), published != 0 ? byte : "&#" + std::to_string(b) + ";") << "byte " << b;
    }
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
    EXPECT_EQ(Utf8ToWindows1252("a\x81z"), "a&#129;z") << "an undefined byte is never written raw";
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
}

}  // namespace
}  // namespace corvane::xmlio
