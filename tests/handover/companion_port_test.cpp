#include "handover/companion_port.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Args = std::vector<std::string>;

TEST(CompanionFrame, EncodesTheDocumentedLayout) {
    const auto bytes = EncodeZRFrame({3243, 0, 0});
    const std::array<std::uint8_t, ZRFrameSize> expected{'C', 'Z', 'R', 'M', 0xAB, 0x0C, 0, 0, 0, 0, 0, 0,
                                                         0,   0,   0,   0,   0,    0,    0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST(CompanionFrame, RoundTripsAndRejectsForeignBytes) {
    const TZRMessageFrame frame{3243, -2, 0x0102030405060708LL};
    const auto bytes = EncodeZRFrame(frame);
    EXPECT_EQ(DecodeZRFrame(bytes), frame);
    EXPECT_FALSE(DecodeZRFrame(std::span(bytes).first(ZRFrameSize - 1)));
    auto foreign = bytes;
    foreign[0] = 'X';
    EXPECT_FALSE(DecodeZRFrame(foreign));
}

struct SplitCase {
    const char* Exec;
    Args Expected;
};

TEST(DesktopExec, SplitsAtBlanksAndKeepsQuotedGroups) {
    const SplitCase cases[] = {
        {"zr %f", {"zr", "%f"}},
        {"  zr   %f  ", {"zr", "%f"}},
        {"\"/opt/Corvane Ephemeris/zr\" %f", {"/opt/Corvane Ephemeris/zr", "%f"}},
        {"wine \"C:\\\\Program Files\\\\zr.exe\" \"%f\"", {"wine", "C:\\Program Files\\zr.exe", "%f"}},
        {"sh -c \"echo \\\"\\$1\\\"\"", {"sh", "-c", "echo \"$1\""}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"zr \"unterminated", {}},
        {"", {}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(SplitDesktopExec(c.Exec), c.Expected) << c.Exec;
}

struct StartCase {
    const char* OpenCommand;
    Args Expected;
};

TEST(CompanionStart, TheFileIsOneArgumentInPlaceOfItsFieldCode) {
    const std::string dir = "/home/u/Corvane Ephemeris/";
    const std::string file = dir + "Temporary/temp.zrx";
    const StartCase cases[] = {
        {"\"/home/u/Corvane Ephemeris/zr\" %f", {dir + "zr", file}},
        {"/usr/bin/zr %U", {"/usr/bin/zr", file}},
        {"/usr/bin/zr --open=%u", {"/usr/bin/zr", "--open=" + file}},
        {"wine \"C:\\\\zr.exe\" \"%1\"", {"wine", "C:\\zr.exe", file}},
        {"/usr/bin/zr %i %c %k %f", {"/usr/bin/zr", file}},
        {"/usr/bin/zr --rate=100%%", {"/usr/bin/zr", "--rate=100%", file}},
        {"/usr/bin/zr", {"/usr/bin/zr", file}},
        {"", {dir + "zr.exe", file}},
        {"\"unterminated %f", {dir + "zr.exe", file}},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(CompanionStartCommand(c.OpenCommand, dir, file), c.Expected) << c.OpenCommand;
}

}  // namespace
}  // namespace corvane
