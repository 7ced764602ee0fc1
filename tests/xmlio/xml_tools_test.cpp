#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "xmlio/xml_document.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane::xmlio {
namespace {

// A root element parsed from text, as the readers see a loaded file.
struct Parsed {
    explicit Parsed(const std::string& body)
        : doc(XmlDocument::Parse("<?xml version=\"1.0\" encoding=\"windows-1252\"?><R>" + body + "</R>",
                                 "test")) {}
    XmlDocument doc;
    pugi::xml_node root() const { return doc.Root(); }
};

TEST(XmlTools, BooleanReadRule) {
    struct Case {
        const char* body;
        bool default_value;
        bool expected;
    };
    const Case cases[] = {
        {"<V>true</V>", false, true},
        {"<V>TRUE</V>", false, true},
        {"<V>True</V>", false, true},
        {"<V>tRuE</V>", false, true},
        {"<V>1</V>", true, false},
        {"<V>yes</V>", true, false},
        {"<V> true</V>", true, false},
        {"<V>False</V>", true, false},
        {"<V></V>", true, true},
        {"<V/>", false, false},
        {"", true, true},
        {"<v>true</v>", false, false},
        {"<V>true<X/></V>", false, false},
        {"<V>false</V><V>true</V>", true, false},
    };
    for (const auto& c : cases) {
        Parsed p(c.body);
        EXPECT_EQ(ReadBoolNode(p.root(), "V", c.default_value), c.expected)
            << c.body << " default " << c.default_value;
    }
}

TEST(XmlTools, IntegerReadRule) {
    struct Case {
        const char* text;
        std::int32_t expected;  // default is 1
    };
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"$0000001F", 31},
        {"$FFFFFFFF", -1},
        {"$7fffffff", 2147483647},
        {"$1F", 1},
        {"$0000001G", 1},
        {"abc", 1},
        {"12.5", 1},
        {"", 1},
        {"2147483648", 1},
        {"-2147483648", -2147483647 - 1},
        {" 3", 1},
        {"3 ", 1},
        {"+-3", 1},
    };
    for (const auto& c : cases) {
        Parsed p(std::string("<V>") + c.text + "</V>");
        EXPECT_EQ(ReadIntegerNode(p.root(), "V", 1), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(XmlTools, FloatWriteForms) {
    struct Case {
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {2050.0L, "2050"},
        {1950.25L, "1950.25"},
        {-3000.5L, "-3000.5"},
        {0.0L, "0"},
        {0.1L, "0.1"},
        {0.00001L, "0.00001"},
        {0.0000099L, "9.9E-6"},
        {1e15L, "1E15"},
        {999999999999999.0L, "999999999999999"},
        {999999999999999.9L, "1E15"},
        {-1.5e20L, "-1.5E20"},
        {1.0L / 3.0L, "0.333333333333333"},
        {2451545.123456789L, "2451545.12345679"},
        {123456789012345678.0L, "1.23456789012346E17"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToText(c.value), c.text);
    }
}

TEST(XmlTools, FloatReadRule) {
    struct Case {
        const char* text;
        long double expected;  // default is -1
    };
    const Case cases[] = {
        {"1.5E3", 1500.0L}, {"1.5e3", 1500.0L},  {"2050", 2050.0L},  {"-0.25", -0.25L},
        {"+2", 2.0L},       {"9.9E-6", 9.9e-6L}, {".5", 0.5L},       {"1,5", -1.0L},
        {"abc", -1.0L},     {"", -1.0L},         {"inf", -1.0L},     {"nan", -1.0L},
        {"1E", -1.0L},      {"1.2.3", -1.0L},    {"1e99999", -1.0L}, {" 1", -1.0L},
    };
    for (const auto& c : cases) {
        Parsed p(std::string("<V>") + c.text + "</V>");
        EXPECT_EQ(ReadFloatNode(p.root(), "V", -1.0L), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(XmlTools, WrittenValuesReadBack) {
    XmlDocument doc = XmlDocument::Create("R");
    pugi::xml_node r = doc.Root();
    WriteStringNode(r, "S", "C:\\Programs\\ZR\\ & <more>");
    WriteBoolNode(r, "B", true);
    WriteIntegerNode(r, "I", -123456);
    WriteHexNode(r, "H", -2);
    WriteFloatNode(r, "F", 1950.25L);
    WriteStringNode(r, "E", "");
    EXPECT_EQ(std::string(r.child("B").text().get()), "True");
    EXPECT_EQ(std::string(r.child("H").text().get()), "$FFFFFFFE");

    XmlDocument back = XmlDocument::Parse(doc.ToBytes(), "memory");
    const pugi::xml_node b = back.Root();
    EXPECT_EQ(ReadStringNode(b, "S", "x"), "C:\\Programs\\ZR\\ & <more>");
    EXPECT_TRUE(ReadBoolNode(b, "B", false));
    EXPECT_EQ(ReadIntegerNode(b, "I", 0), -123456);
    EXPECT_EQ(ReadIntegerNode(b, "H", 0), -2);
    EXPECT_EQ(ReadFloatNode(b, "F", 0), 1950.25L);
    EXPECT_EQ(ReadStringNode(b, "E", "default"), "default");
}

TEST(XmlTools, LongDoubleSurvivesFifteenDigits) {
    const long double jd = 2460000.5L + 1.0L / 7.0L;
    long double back = 0;
    ASSERT_TRUE(TextToFloat(FloatToText(jd), back));
    EXPECT_NEAR(static_cast<double>(back), static_cast<double>(jd), 1e-8);
}

TEST(XmlTools, WritersAppendAndLookupTakesFirstDirectChild) {
    Parsed p("<Deep><V>inner</V></Deep><V>first</V><V>second</V>");
    EXPECT_EQ(ReadStringNode(p.root(), "V", ""), "first");
    WriteStringNode(p.root(), "V", "third");
    EXPECT_EQ(ReadStringNode(p.root(), "V", ""), "first");
    EXPECT_EQ(std::string(p.root().last_child().text().get()), "third");

    // GetChildNode finds the first direct child, or appends an empty one at the end.
    EXPECT_EQ(GetChildNode(p.root(), "V"), p.root().child("V"));
    const pugi::xml_node added = GetChildNode(p.root(), "Missing");
    EXPECT_EQ(added, p.root().last_child());
    EXPECT_EQ(std::string(added.name()), "Missing");
    EXPECT_FALSE(added.first_child());
}

// Only elements count: a processing instruction of the same name before the element is passed over.
TEST(XmlTools, LookupConsidersElementsOnly) {
    Parsed p("<?V ignored?><V>true</V><?N x?><N>7</N>");
    EXPECT_TRUE(ReadBoolNode(p.root(), "V", false));
    EXPECT_EQ(ReadIntegerNode(p.root(), "N", 0), 7);
    const pugi::xml_node found = GetChildNode(p.root(), "N");
    EXPECT_EQ(found.type(), pugi::node_element);
    EXPECT_EQ(std::string(found.text().get()), "7");
}

TEST(XmlTools, ElementWithChildrenCountsAsMissing) {
    Parsed p("<S>text<X>1</X></S><N>5<X/></N>");
    EXPECT_EQ(ReadStringNode(p.root(), "S", "dflt"), "dflt");
    EXPECT_EQ(ReadIntegerNode(p.root(), "N", 9), 9);
}

}  // namespace
}  // namespace corvane::xmlio
