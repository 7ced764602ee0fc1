// libFuzzer target: the reader of the version resource of (Windows) program files.

#include "documents/file_version_info.hpp"
#include "fuzz_support.hpp"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string input = fuzz::Folder() + "zr.exe";
    fuzz::WriteInput(input, data, size);
    TFileVersionInfo info;
    (void)ReadFileVersionInfo(input, info);
    (void)SplitVersion(info.FileVersion);
    return 0;
}
