#pragma once

// Helpers shared by the legacy tests: fixture paths, file bytes and a temporary folder that is
// removed again.

#include "legacy/freebase.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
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

// Writes a store file with the given title, filled by fill (through the store's own writer).
inline void MakeStore(const std::string& path, const std::string& title,
                      const std::function<void(TFreeBase&)>& fill,
                      TSaveAsVersion version = TSaveAsVersion::Version2) {
    TFreeBase store;
    store.SetFileName(path);
    store.SetOpenFlag(TFBOpenFlag::CreateNotExists);
    store.SaveAsVersion = version;
    store.SetActive(true);
    store.SetTitle(title);
    fill(store);
    store.SetActive(false);
    if (store.LastError() != 0) throw std::runtime_error("cannot write the test store " + path);
}

inline constexpr const char* kEphemerisTitle = "Corvane Ephemeris Document File";

// A valid legacy ephemeris document: the right title and Version\Major 3, then fill.
inline void MakeEphemerisStore(const std::string& path, const std::function<void(TFreeBase&)>& fill) {
    MakeStore(path, kEphemerisTitle, [&](TFreeBase& s) {
        s.WriteInteger("Version\\Major", 3);
        fill(s);
    });
}

// What a strict XML parser (xmllint of libxml2, which also refuses bytes the declared encoding
// lacks) says about a file: empty when it is well-formed.
inline std::string StrictXmlComplaint(const std::string& path) {
    const std::string out = path + ".xmllint";
    const std::string command = "xmllint --noout '" + path + "' >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    if (status == 0) return {};
    return text.empty() ? "xmllint failed (is libxml2-utils installed?)" : text;
}

}  // namespace corvane::legacy::test
