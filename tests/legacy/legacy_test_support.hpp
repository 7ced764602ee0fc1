#pragma once

// Helpers shared by the legacy tests: fixture paths, file bytes and a temporary folder that is
// removed again.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace corvane::legacy::test {

inline std::string Fixture(const std::string& name) {
    return std::string(QEL_TEST_FIXTURES) + "/legacy/" + name;
}

inline std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempDir {
public:
    TempDir() {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() /
                ("corvane-legacy-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder with a trailing separator joined with name.
    std::string Path(const std::string& name) const { return (FPath / name).string(); }
    std::string Folder() const { return FPath.string() + "/"; }

private:
    std::filesystem::path FPath;
};

}  // namespace corvane::legacy::test
