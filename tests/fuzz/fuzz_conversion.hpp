#pragma once

// Shared part of the two conversion targets: the fuzz input becomes a legacy file in a private
// folder, which is converted there. Errors the conversion reports by design (corvane::Error, for
// example a layout text that is no XML) are fine; anything else ends the run as a finding.

#include "fuzz_support.hpp"
#include "legacy/conversion.hpp"
#include "timecore/error.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvane::legacy::fuzz {

using corvane::fuzz::Folder;

template <typename Convert>
int Run(const std::uint8_t* data, std::size_t size, const char* inputName, const char* outputName,
        Convert convert) {
    const std::string input = Folder() + inputName;
    corvane::fuzz::WriteInput(input, data, size);
    const TConversionContext context{Folder(), "12.12.2026 22:00:00"};
    try {
        const std::string report = convert(input, Folder(), context).Line;
        if (report.empty()) std::abort();
    } catch (const corvane::Error&) {
    }
    std::error_code ec;
    std::filesystem::remove(Folder() + outputName, ec);
    return 0;
}

}  // namespace corvane::legacy::fuzz
