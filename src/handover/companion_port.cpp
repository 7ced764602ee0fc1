#include "handover/companion_port.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "documents/installation_paths.hpp"

namespace corvane {
namespace {

void PutLittleEndian(std::uint8_t* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

bool IsFileFieldCode(char code) {
    return code == 'f' || code == 'F' || code == 'u' || code == 'U' || code == '1';
}

}  // namespace

std::array<std::uint8_t, ZRFrameSize> EncodeZRFrame(const TZRMessageFrame& frame) {
    std::array<std::uint8_t, ZRFrameSize> bytes{};
    std::copy(ZRFrameMagic.begin(), ZRFrameMagic.end(), bytes.begin());
    PutLittleEndian(bytes.data() + 4, frame.Msg, 4);
    PutLittleEndian(bytes.data() + 8, static_cast<std::uint64_t>(frame.WParam), 8);
    PutLittleEndian(bytes.data() + 16, static_cast<std::uint64_t>(frame.LParam), 8);
    return bytes;
}

std::optional<TZRMessageFrame> DecodeZRFrame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < ZRFrameSize) return std::nullopt;
    if (!std::equal(ZRFrameMagic.begin(), ZRFrameMagic.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
        return std::nullopt;
    TZRMessageFrame frame;
    frame.Msg = static_cast<std::uint32_t>(GetLittleEndian(bytes.data() + 4, 4));
    frame.WParam = static_cast<std::int64_t>(GetLittleEndian(bytes.data() + 8, 8));
    frame.LParam = static_cast<std::int64_t>(GetLittleEndian(bytes.data() + 16, 8));
    return frame;
}

std::vector<std::string> SplitDesktopExec(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                current.push_back(exec[++i]);
            } else {
                current.push_back(c);
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (quoted) return {};
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

std::vector<std::string> CompanionStartCommand(std::string_view openCommand,
                                               const std::string& zrInstallationDir,
                                               const std::string& file) {
    std::vector<std::string> command;
    bool filePlaced = false;
    for (const std::string& argument : SplitDesktopExec(openCommand)) {
        // Field codes that stand alone: a file code becomes the file, the others go.
        if (argument.size() == 2 && argument[0] == '%' && argument[1] != '%') {
            if (IsFileFieldCode(argument[1]) && !filePlaced) {
                command.push_back(file);
                filePlaced = true;
            }
            continue;
        }
        std::string expanded;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%' || i + 1 == argument.size()) {
                expanded.push_back(argument[i]);
                continue;
            }
            const char code = argument[++i];
            if (code == '%') {
                expanded.push_back('%');
            } else if (IsFileFieldCode(code) && !filePlaced) {
                expanded += file;
                filePlaced = true;
            }
        }
        command.push_back(std::move(expanded));
    }
    if (command.empty() || command.front().empty()) {
        command = {zrInstallationDir + std::string(ZRProgramFileName)};
        filePlaced = false;
    }
    if (!filePlaced) command.push_back(file);
    return command;
}

std::string CompanionProgramIn(const std::string& zrInstallationDir) {
    if (zrInstallationDir.empty()) return {};
    for (const std::string_view name : {std::string_view("zr"), ZRProgramFileName}) {
        const std::string program = zrInstallationDir + std::string(name);
        std::error_code ec;
        if (std::filesystem::is_regular_file(program, ec) && ::access(program.c_str(), X_OK) == 0) return program;
    }
    return {};
}

}  // namespace corvane
