#include "timecore/ascii_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(AsciiText, CaseOfAsciiLettersOnly) {
    EXPECT_EQ(AsciiLowerCase("Table_08 JD ASC"), "table_08 jd asc");
    EXPECT_EQ(AsciiUpperCase("sarosnum,jd desc"), "SAROSNUM,JD DESC");
    // UTF-8 sequences and the characters around the letters stay as they are ("Ä", "é").
    EXPECT_EQ(AsciiLowerCase("\xC3\x84RGER \xC3\xA9t\xC3\xA9 @[`{"), "\xC3\x84rger \xC3\xA9t\xC3\xA9 @[`{");
    EXPECT_EQ(AsciiUpperCase("\xC3\xA4rger @[`{"), "\xC3\xA4RGER @[`{");
    EXPECT_EQ(AsciiLower('Z'), 'z');
    EXPECT_EQ(AsciiUpper('a'), 'A');
    EXPECT_EQ(AsciiLower('\xC4'), '\xC4');
}

TEST(AsciiText, ComparisonsIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
        bool less;
    };
    const Case cases[] = {
        {"Item 12", "ITEM 12", true, false},
        {"abc", "abd", false, true},
        {"ABD", "abc", false, false},
        {"ab", "ABC", false, true},             // a prefix comes first
        {"Zeta", "alpha", false, false},        // by letters, not by the upper-case codes
        {"_x", "A", false, true},               // '_' (95) before 'a' (97), though after 'A' (65)
        {"\xC3\x84", "\xC3\xA4", false, true},  // "Ä" and "ä" differ: only ASCII letters fold
        {"", "", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " = " << c.b;
        EXPECT_EQ(LessIgnoringCase(c.a, c.b), c.less) << c.a << " < " << c.b;
    }
}

TEST(AsciiText, TwoKindsOfTrimming) {
    struct Case {
        const char* text;
        const char* controlsAndBlanks;  // every character up to and including the blank goes
        const char* blanksOnly;         // only blanks go; a tab or line end is part of the value
    };
    const Case cases[] = {
        {" \t\r\n x y \n", "x y", "\t\r\n x y \n"},
        {"   ", "", ""},
        {"\x01 5,5\x1F", "5,5", "\x01 5,5\x1F"},
        {"  /home/u/Temporary/  ", "/home/u/Temporary/", "/home/u/Temporary/"},
        {" \tname\n ", "name", "\tname\n"},
        {"a  b", "a  b", "a  b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimControlsAndBlanks(c.text), c.controlsAndBlanks) << '"' << c.text << '"';
        EXPECT_EQ(TrimBlanksOnly(c.text), c.blanksOnly) << '"' << c.text << '"';
    }
}

TEST(AsciiText, MarkupEscapedWritesTheFourReservedCharacters) {
    EXPECT_EQ(MarkupEscaped(R"(Sun & Moon <"total"> 'x')"), "Sun &amp; Moon &lt;&quot;total&quot;&gt; 'x'");
    EXPECT_EQ(MarkupEscaped("&amp;"), "&amp;amp;");  // escaped again, never taken as already escaped
    EXPECT_EQ(MarkupEscaped("M\xc3\xa4rz \xe2\x80\x94 1\xc2\xb0"), "M\xc3\xa4rz \xe2\x80\x94 1\xc2\xb0");
    EXPECT_EQ(MarkupEscaped(""), "");
}

}  // namespace
}  // namespace corvane
