#include "xmlio/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "timecore/error.hpp"

namespace corvane::xmlio {
namespace {

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

}  // namespace

void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) {
        throw Error("Cannot create file \"" + path.string() + "\". " + ErrnoText(errno));
    }
    fs::path temp = path;
    temp += ".~" + std::to_string(::getpid()) + ".tmp";
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (f == nullptr) {
            throw Error("Cannot create file \"" + path.string() + "\". " + ErrnoText(errno));
        }
        // Keep the first failure's reason; the file is closed in any case.
        int failure = 0;
        // The new version keeps the permissions of the file it replaces.
        struct stat old_status {};
        if (::stat(path.c_str(), &old_status) == 0 &&
            ::fchmod(::fileno(f), old_status.st_mode & 07777) != 0) {
            failure = errno;
        }
        if (failure == 0 && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) failure = errno;
        if (failure == 0 && (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0)) failure = errno;
        if (std::fclose(f) != 0 && failure == 0) failure = errno;
        if (failure != 0) {
            fs::remove(temp, ec);
            throw Error("Cannot write file \"" + path.string() + "\". " + ErrnoText(failure));
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw Error("Cannot write file \"" + path.string() + "\". " + ec.message());
    }
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    // Plain C I/O so that every failure has an errno and none escapes as a stream exception. The
    // file is opened without blocking and checked before anything is read: a FIFO would block
    // forever and a device such as /dev/zero never ends.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Error("Cannot open file \"" + path.string() + "\". " + ErrnoText(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        throw Error("Cannot open file \"" + path.string() + "\". " +
                    (folder ? "It is a folder." : "It is not a regular file."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) {
        const int failure = errno;
        ::close(fd);
        throw Error("Cannot open file \"" + path.string() + "\". " + ErrnoText(failure));
    }
    std::string bytes;
    std::array<char, 65536> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) bytes.append(chunk.data(), got);
    const int failure = std::ferror(f) != 0 ? errno : 0;
    std::fclose(f);
    if (failure != 0) throw Error("Cannot read file \"" + path.string() + "\". " + ErrnoText(failure));
    return bytes;
}

}  // namespace corvane::xmlio
