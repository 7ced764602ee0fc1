#include "tables/export_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "timecore/error.hpp"

namespace corvane {

namespace {

std::string FailureText(const std::filesystem::path& path, const std::string& reason) {
    return "Cannot write the file \"" + path.string() + "\": " + reason;
}

// Creates an empty, uniquely named file beside `path` and returns its name.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw Error(FailureText(path, std::strerror(errno)));
    // A replaced file keeps its permissions; a new one gets the usual rw-r--r--.
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    ::close(fd);
    return pattern;
}

}  // namespace

void ReplaceFile(const std::filesystem::path& path,
                 const std::function<void(const std::filesystem::path& temporary)>& write) {
    const std::filesystem::path temporary = CreateTemporaryBeside(path);
    try {
        write(temporary);
        std::error_code ec;
        std::filesystem::rename(temporary, path, ec);
        if (ec) throw Error(FailureText(path, ec.message()));
    } catch (const Error&) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    } catch (const std::exception& e) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw Error(FailureText(path, e.what()));
    }
}

}  // namespace corvane
