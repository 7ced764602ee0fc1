#pragma once

// Shared part of the two conversion targets: the fuzz input becomes a legacy file in a private
// folder, which is converted there. Errors the conversion reports by design (corvane::Error, for
// example a layout text that is no XML) are fine; anything else ends the run as a finding.

#include "legacy/conversion.hpp"
#include "timecore/error.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace corvane::legacy::fuzz {

inline const std::string& Folder() {
    static const std::string folder = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        const auto dir = base / ("corvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    return folder;
}

template <typename Convert>
int Run(const std::uint8_t* data, std::size_t size, const char* inputName, const char* outputName,
        Convert convert) {
    const std::string input = Folder() + inputName;
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const TConversionContext context{Folder(), "12.12.2026 22:00:00"};
    try {
        const std::string report = convert(input, Folder(), context);
        if (report.empty()) std::abort();
    } catch (const corvane::Error&) {
    }
    std::error_code ec;
    std::filesystem::remove(Folder() + outputName, ec);
    return 0;
}

}  // namespace corvane::legacy::fuzz
