#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// What crosses to the companion ephemeris program besides the hand-over file: one message to a
// running instance, or the start of the program with the file as its argument.

// Messages the companion understands. A running companion that receives zrmReadHandoverFile reads
// its own "Temporary/temp.zrx" again.
enum TZRMessage : std::uint32_t { zrmReadHandoverFile = 3243 };

// A running companion listens on a local socket of this name, named after the class of its main
// window: where Qt puts a server listening on the bare name (the temporary folder), or in the
// user's runtime folder ($XDG_RUNTIME_DIR). The help page "The companion contract" describes it.
inline constexpr std::string_view ZRListenerName = "TZRMainForm";

// The question asked when no companion listens.
inline constexpr std::string_view ZRNotRunningQuestion =
    "Corvane Ephemeris is currently not running.\r\nDo you wish to start it?";

// One message as it travels over the socket: a fixed frame of 24 bytes,
//   bytes 0..3    the magic "CZRM",
//   bytes 4..7    the message number, unsigned 32-bit little-endian,
//   bytes 8..15   the first parameter (wParam), signed 64-bit little-endian,
//   bytes 16..23  the second parameter (lParam), signed 64-bit little-endian.
// The sender writes one frame and closes; no answer comes back.
struct TZRMessageFrame {
    std::uint32_t Msg = 0;
    std::int64_t WParam = 0;
    std::int64_t LParam = 0;

    friend bool operator==(const TZRMessageFrame&, const TZRMessageFrame&) = default;
};
inline constexpr std::size_t ZRFrameSize = 24;
inline constexpr std::string_view ZRFrameMagic = "CZRM";

std::array<std::uint8_t, ZRFrameSize> EncodeZRFrame(const TZRMessageFrame& frame);
// The frame at the start of `bytes`; empty when fewer than 24 bytes are given or the magic differs.
std::optional<TZRMessageFrame> DecodeZRFrame(std::span<const std::uint8_t> bytes);

// The platform side of the hand-over, one implementation for the desktop (a local socket and
// detached processes) and recording fakes for the tests.
class TCompanionPort {
  public:
    virtual ~TCompanionPort() = default;
    // Delivers the message to a running companion without waiting for an answer; false when none
    // listens (every wait inside is bounded).
    virtual bool PostMessage(const TZRMessageFrame& frame) = 0;
    // Asks the user ZRNotRunningQuestion with the buttons Yes and No and no icon; true for Yes.
    virtual bool AskToStart(std::string_view question) = 0;
    // Starts a program detached, with its arguments each passed as one argument; false when it
    // could not be started.
    virtual bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Tells the user why the companion was not started.
    virtual void Report(std::string_view message) = 0;
};

// Splits the Exec value of a desktop entry into its arguments: blanks separate them, double quotes
// group them, and inside quotes a backslash keeps the next of `"`, `` ` ``, `$` and `\` literally.
// An unterminated quote gives an empty list.
std::vector<std::string> SplitDesktopExec(std::string_view exec);

// The program and arguments that start the companion with `file`: the open command of its document
// type (a desktop entry's Exec value) with the file in place of %f, %F, %u, %U (or the Windows form
// %1), appended as the last argument when the command has none of them; %i, %c and %k are dropped
// and %% is a percent sign. Without a usable open command the program is `zrInstallationDir` +
// "zr.exe". The first element is the program.
std::vector<std::string> CompanionStartCommand(std::string_view openCommand,
                                               const std::string& zrInstallationDir, const std::string& file);

// The program that starts the companion of a folder chosen by hand (ending with the separator):
// "zr" in it when that is an executable file (a launcher, for example one that runs zr.exe under
// Wine), else "zr.exe" when the system can execute it; empty when neither.
std::string CompanionProgramIn(const std::string& zrInstallationDir);

}  // namespace corvane
