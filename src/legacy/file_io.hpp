#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane::legacy {

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Replaces the file at path by the given bytes: they are written to a new file in the same folder,
// which is then renamed over the old one, so a failed write never leaves a half-written file.
// Throws corvane::Error with a readable message on failure.
void ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace corvane::legacy
