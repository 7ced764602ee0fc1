#include "timecore/user_folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "/";
}

}  // namespace

std::string XdgUserFolder(TUserFolder which) {
    const char* variable = "XDG_CONFIG_HOME";
    const char* fallback = ".config";
    switch (which) {
        case TUserFolder::Config:
            break;
        case TUserFolder::Data:
            variable = "XDG_DATA_HOME";
            fallback = ".local/share";
            break;
        case TUserFolder::Cache:
            variable = "XDG_CACHE_HOME";
            fallback = ".cache";
            break;
    }
    const char* value = std::getenv(variable);
    const fs::path base =
        value != nullptr && *value == '/' ? fs::path(value) : fs::path(HomeFolder()) / fallback;
    return WithSeparator((base / kInstalledFolderName).lexically_normal().string());
}

std::string InstalledDataDir(const std::string& programDir) {
    std::error_code ec;
    if (fs::exists(fs::path(programDir) / "deltaT.dat", ec)) return programDir;
    // <prefix>/bin/ -> <prefix>/share/corvane-tables/
    const fs::path prefix = fs::path(programDir).parent_path().parent_path();
    const fs::path shared = prefix / "share" / kInstalledFolderName;
    if (!fs::is_directory(shared, ec)) return programDir;
    return WithSeparator(shared.lexically_normal().string());
}

}  // namespace corvane
