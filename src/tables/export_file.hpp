#pragma once

#include <filesystem>
#include <functional>

namespace corvane {

// Replaces `path` by a complete new version: `write` fills a temporary file in the same folder,
// which is then renamed over `path`. On any failure the temporary file is removed, `path` is left
// as it was, and an Error naming `path` is thrown.
void ReplaceFile(const std::filesystem::path& path,
                 const std::function<void(const std::filesystem::path& temporary)>& write);

}  // namespace corvane
