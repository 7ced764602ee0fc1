// libFuzzer target: the program settings file "qel.cf" read into a workspace; what was read must
// write back and read again to the same values.

#include "fuzz_installation.hpp"
#include "timecore/error.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    auto& install = fuzz::TheInstallation();
    Workspace& ws = *install.workspace;
    fuzz::WriteInput(ws.CfgFileName(), data, size);
    try {
        // A file that cannot be read is moved aside as "qel.cf.bak"; the next input takes its place.
        if (ws.ReadProgramSettings()) {
            std::filesystem::remove(ws.CfgFileName() + ".bak");
            return 0;
        }
    } catch (const Error&) {
        return 0;
    }
    const int left = ws.MainLeft(), top = ws.MainTop();
    const bool autoDetect = ws.AutoDetectPathToZR();
    try {
        ws.WriteProgramSettings();
        ws.ReadProgramSettings();
    } catch (const Error&) {
        std::abort();
    }
    if (ws.MainLeft() != left || ws.MainTop() != top || ws.AutoDetectPathToZR() != autoDetect) std::abort();
    return 0;
}
