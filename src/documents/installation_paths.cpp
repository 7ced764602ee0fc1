#include "documents/installation_paths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "documents/file_version_info.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/error.hpp"
#include "timecore/user_folders.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

bool IsFolder(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

// Creates one folder level when it is missing; false when it is missing and cannot be created.
bool EnsureFolder(const std::string& folder, int& error) {
    if (IsFolder(folder)) return true;
    std::error_code ec;
    const bool made = fs::create_directory(folder, ec) && !ec;
    error = ec.value();
    return made;
}

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(v);
}

// The freedesktop search paths for configuration and data, most important first.
std::vector<fs::path> SearchFolders(const char* home_var, const char* home_default, const char* dirs_var,
                                    const char* dirs_default) {
    std::vector<fs::path> out;
    const std::string home = EnvOrEmpty(home_var);
    if (!home.empty()) {
        out.emplace_back(home);
    } else if (const std::string h = EnvOrEmpty("HOME"); !h.empty()) {
        out.emplace_back(fs::path(h) / home_default);
    }
    std::string dirs = EnvOrEmpty(dirs_var);
    if (dirs.empty()) dirs = dirs_default;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const auto colon = dirs.find(':', start);
        const std::string part =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!part.empty()) out.emplace_back(part);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return out;
}

// The value of `key` in the section `section` of a desktop-style key file, or empty.
std::string KeyFileValue(const fs::path& file, std::string_view section, std::string_view key) {
    std::ifstream in(file);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + std::string(section) + "]";
            continue;
        }
        if (!inside) continue;
        const auto eq = line.find('=');
        if (eq != std::string::npos && TrimBlanksOnly(line.substr(0, eq)) == key)
            return std::string(TrimBlanksOnly(line.substr(eq + 1)));
    }
    return {};
}

}  // namespace

std::string TDesktopCompanionLookup::OpenCommand() const {
    if (const char* overridden = std::getenv(std::string(kOverrideVariable).c_str())) {
        return overridden;
    }
    const auto config = SearchFolders("XDG_CONFIG_HOME", ".config", "XDG_CONFIG_DIRS", "/etc/xdg");
    auto data =
        SearchFolders("XDG_DATA_HOME", ".local/share", "XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    std::vector<fs::path> lists;
    for (const auto& c : config) lists.push_back(c / "mimeapps.list");
    for (const auto& d : data) lists.push_back(d / "applications" / "mimeapps.list");
    const std::string type(kDocumentMimeType);
    for (const auto& list : lists) {
        for (const char* section : {"Default Applications", "Added Associations"}) {
            std::string ids = KeyFileValue(list, section, type);
            const std::string id = ids.substr(0, ids.find(';'));
            if (id.empty()) continue;
            for (const auto& d : data) {
                const fs::path entry = d / "applications" / id;
                std::error_code ec;
                if (fs::is_regular_file(entry, ec)) return KeyFileValue(entry, "Desktop Entry", "Exec");
            }
        }
    }
    return {};
}

void AddTrailingBackslash(std::string& path) {
    path = std::string(TrimBlanksOnly(path));
    if (!path.empty() && path.back() != kSeparator) path.push_back(kSeparator);
}

bool IsPermissionError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

bool CanWriteToDirectory(const std::string& folder, int* error) {
    int ignored = 0;
    int& failure = error != nullptr ? *error : ignored;
    failure = 0;
    if (!IsFolder(folder)) {
        failure = ENOTDIR;
        return false;
    }
    const fs::path file = fs::path(folder) / "tmp~.dat";
    std::array<char, 32> record{};
    record.fill(static_cast<char>(0xAA));  // sixteen 16-bit words 0xAAAA
    // Plain system calls, so that a failure keeps the system's reason (a full disk is no question of
    // rights).
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        failure = errno;
        return false;
    }
    // A short write is followed by one for the rest, which gives the reason (a full disk, the file
    // size limit).
    std::size_t done = 0;
    while (done < record.size() && failure == 0) {
        const ssize_t written = ::write(out, record.data() + done, record.size() - done);
        if (written < 0) failure = errno;
        else if (written == 0) failure = ENOSPC;
        else done += static_cast<std::size_t>(written);
    }
    if (::close(out) != 0 && failure == 0) failure = errno;
    if (failure == 0) {
        std::ifstream in(file, std::ios::binary);
        std::array<char, 32> back{};
        if (!in.read(back.data(), back.size()) || back != record) failure = EIO;
    }
    std::error_code ec;
    const bool removed = fs::remove(file, ec) && !ec;
    if (failure == 0 && !removed) failure = ec.value();
    return failure == 0 && removed;
}

std::string DetectZRInstallation(const TCompanionLookup& lookup) {
    std::string command = lookup.OpenCommand();
    std::erase(command, '"');
    const auto cut = command.find_last_of(kSeparator);
    if (cut == std::string::npos) return {};
    std::string folder = command.substr(0, cut + 1);
    if (!IsFolder(folder)) return {};
    AddTrailingBackslash(folder);
    return folder;
}

ZRCheckResult CheckZRInstallation(std::string folder) {
    AddTrailingBackslash(folder);
    if (folder.empty()) return zrNotFound;
    const fs::path program = fs::path(folder) / ZRProgramFileName;
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) return zrNotFound;
    TFileVersionInfo info;
    ReadFileVersionInfo(program, info);
    const auto v = SplitVersion(info.FileVersion);
    const long long number = static_cast<long long>(v[0]) * 10000 + v[1] * 100LL + v[2];
    return number < 40000 ? zrTooOld : zrFound;
}

std::string TakePortableOption(std::vector<std::string>& arguments) {
    static constexpr std::string_view kOption = "--portable";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == kOption) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                throw Error("--portable needs a folder: --portable DIR");
            std::string dir = arguments[i + 1];
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                            arguments.begin() + static_cast<std::ptrdiff_t>(i + 2));
            return dir;
        }
        if (a.starts_with(std::string(kOption) + "=")) {
            std::string dir = a.substr(kOption.size() + 1);
            if (dir.empty()) throw Error("--portable needs a folder: --portable DIR");
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i));
            return dir;
        }
    }
    return EnvOrEmpty(std::string(kPortableDirVariable).c_str());
}

std::string FindDataDir(const std::string& programDir) {
    std::string dir = InstalledDataDir(programDir);
    AddTrailingBackslash(dir);
    return dir;
}

std::string DeltaTFilePath(const TInstallationPaths& paths, const std::string& name) {
    const std::string own = paths.DeltaTDir + name;
    std::error_code ec;
    if (name.empty() || paths.InstalledDeltaTDir.empty() || fs::exists(own, ec)) return own;
    const std::string installed = paths.InstalledDeltaTDir + name;
    return fs::exists(installed, ec) ? installed : own;
}

namespace {

// Creates a folder with its missing parents; false when it cannot be made.
bool EnsureFolderPath(const std::string& folder, int& error) {
    if (IsFolder(folder)) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    error = ec ? ec.value() : IsFolder(folder) ? 0 : ENOTDIR;
    return !ec && IsFolder(folder);
}

// The example documents of the installation go into a Documents folder made apart from it, so that
// a first start finds them where the user keeps documents. Files already there are kept.
void CopyExamples(const std::string& examplesDir, const std::string& documentsDir) {
    std::error_code ec;
    for (fs::directory_iterator it(examplesDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code copyError;
        fs::copy_file(it->path(), fs::path(documentsDir) / it->path().filename(), fs::copy_options::skip_existing,
                      copyError);
    }
}

}  // namespace

void SetupInstallationPaths(TInstallationPaths& paths, const std::filesystem::path& programFile,
                            const TCompanionLookup& lookup) {
    const std::string sep(1, kSeparator);
    paths.ProgramDir = programFile.parent_path().string();
    AddTrailingBackslash(paths.ProgramDir);
    paths.DataDir = FindDataDir(paths.ProgramDir);
    paths.ExamplesDir = paths.DataDir + "Documents" + sep;
    paths.FailedFolder.clear();
    paths.FailedError = 0;

    // The mode: a named folder, else the program's folder when it holds the data and can be written.
    std::string portableRoot;
    if (!paths.PortableDir.empty()) {
        std::error_code ec;
        portableRoot = fs::absolute(fs::path(paths.PortableDir), ec).lexically_normal().string();
        if (ec) portableRoot = paths.PortableDir;
        AddTrailingBackslash(portableRoot);
    } else if (paths.DataDir == paths.ProgramDir) {
        // A folder that holds the data and could take files but for a full disk or a file size
        // limit stays portable: the write test below then reports the system's reason.
        int error = 0;
        if (CanWriteToDirectory(paths.ProgramDir, &error) || !IsPermissionError(error))
            portableRoot = paths.ProgramDir;
    }
    paths.Portable = !portableRoot.empty();

    std::vector<std::string> created;   // in the order of creation
    std::vector<std::string> tested;    // the folders written, write-tested in this order
    if (paths.Portable) {
        paths.InstallationDir = portableRoot;
        paths.ConfigDir = portableRoot;
        paths.TemporaryDir = portableRoot + "Temporary" + sep;
        paths.DocumentsDir = portableRoot + "Documents" + sep;
        paths.DeltaTDir = portableRoot + "DeltaT" + sep;
        // The program's own folder keeps its templates; a named folder reads them from the data.
        const bool own = portableRoot == paths.DataDir;
        paths.TemplatesDir = (own ? portableRoot : paths.DataDir) + "Templates" + sep;
        paths.InstalledDeltaTDir = own ? std::string() : paths.DataDir + "DeltaT" + sep;
        if (!own) created.push_back(portableRoot);
        for (const std::string* f : {&paths.DocumentsDir, &paths.DeltaTDir, &paths.TemporaryDir})
            created.push_back(*f);
        if (own) created.push_back(paths.TemplatesDir);
        tested = {paths.InstallationDir, paths.DocumentsDir, paths.DeltaTDir};
    } else {
        paths.ConfigDir = XdgUserFolder(TUserFolder::Config);
        paths.InstallationDir = XdgUserFolder(TUserFolder::Data);
        paths.TemporaryDir = XdgUserFolder(TUserFolder::Cache) + "Temporary" + sep;
        paths.DocumentsDir = paths.InstallationDir + "Documents" + sep;
        paths.DeltaTDir = paths.InstallationDir + "DeltaT" + sep;
        paths.TemplatesDir = paths.DataDir + "Templates" + sep;
        paths.InstalledDeltaTDir = paths.DataDir + "DeltaT" + sep;
        created = {paths.ConfigDir, paths.InstallationDir, paths.DocumentsDir, paths.DeltaTDir,
                   paths.TemporaryDir};
        tested = {paths.ConfigDir, paths.DocumentsDir, paths.DeltaTDir, paths.TemporaryDir};
    }

    const bool documentsExisted = IsFolder(paths.DocumentsDir);
    for (const std::string& folder : created) {
        if (!paths.InstallationAccessible) break;
        int error = 0;
        paths.InstallationAccessible = paths.Portable && folder != portableRoot ? EnsureFolder(folder, error)
                                                                               : EnsureFolderPath(folder, error);
        if (!paths.InstallationAccessible) paths.FailedFolder = folder, paths.FailedError = error;
    }
    if (paths.InstallationAccessible && !documentsExisted && paths.ExamplesDir != paths.DocumentsDir)
        CopyExamples(paths.ExamplesDir, paths.DocumentsDir);

    paths.ZRInstallationDir.clear();
    paths.ZRTemporaryDir.clear();
    paths.ZRAvailable = false;
    paths.ZRUnavailableReason.clear();
    const std::string candidate = DetectZRInstallation(lookup);
    if (CheckZRInstallation(candidate) == zrFound) {
        paths.ZRInstallationDir = candidate;
        UseZRFolder(paths, candidate);
    }

    for (const std::string& folder : tested) {
        if (!paths.InstallationAccessible) break;
        int error = 0;
        paths.InstallationAccessible = CanWriteToDirectory(folder, &error);
        if (!paths.InstallationAccessible) paths.FailedFolder = folder, paths.FailedError = error;
    }
}

std::string ZRTemporaryProblem(const std::string& folder) {
    if (folder.empty()) return {};
    const std::string temporary = folder + "Temporary" + std::string(1, kSeparator);
    const bool exists = IsFolder(temporary);
    std::error_code ec;
    const bool blocked = !exists && fs::exists(fs::path(folder) / "Temporary", ec);  // a file in the way
    const std::string& writtenTo = exists ? temporary : folder;
    if (!blocked && ::access(writtenTo.c_str(), W_OK | X_OK) == 0) return {};
    return "The folder " + temporary + (exists ? " cannot be written" : " cannot be created") +
           ": documents cannot be handed over.";
}

bool UseZRFolder(TInstallationPaths& paths, const std::string& folder) {
    const std::string temporary =
        folder + "Temporary" + std::string(1, kSeparator);
    std::error_code ec;
    if (!IsFolder(temporary)) fs::create_directory(temporary, ec);
    if (ec || !CanWriteToDirectory(temporary)) {
        paths.ZRAvailable = false;
        paths.ZRTemporaryDir.clear();
        paths.ZRUnavailableReason = "The folder " + temporary +
                                    (ec ? " cannot be created (" + ec.message() + ")" : " cannot be written") +
                                    ": documents cannot be handed over.";
        return false;
    }
    paths.ZRAvailable = true;
    paths.ZRTemporaryDir = temporary;
    paths.ZRUnavailableReason.clear();
    return true;
}

std::filesystem::path RunningProgramFile() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw Error("The program's own folder cannot be determined: " + ec.message());
    return self;
}

}  // namespace corvane
