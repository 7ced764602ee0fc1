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
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        // A replaced file keeps its permissions.
        ::fchmod(fd, old.st_mode & 07777);
        ::close(fd);
        return pattern;
    }
    // A new file is created as any program creates one, so the user's creation mask applies
    // (mkstemp would leave it readable by its owner only). O_EXCL keeps the unique name ours.
    ::close(fd);
    ::unlink(pattern.c_str());
    fd = ::open(pattern.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw Error(FailureText(path, std::strerror(errno)));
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
