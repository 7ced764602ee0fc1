#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace corvane {

// Replaces `path` by a complete new version: `write` fills a temporary file in the same folder,
// which is then renamed over `path`. On any failure the temporary file is removed, `path` is left
// as it was, and an Error naming `path` is thrown.
void ReplaceFile(const std::filesystem::path& path,
                 const std::function<void(const std::filesystem::path& temporary)>& write);

// Writes `content` as the whole new content of `path` (through ReplaceFile).
void ReplaceFileContent(const std::filesystem::path& path, std::string_view content);

}  // namespace corvane
