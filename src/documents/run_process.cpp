#include "documents/run_process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "timecore/command_line.hpp"
#include "timecore/error.hpp"

extern char** environ;

namespace corvane {
namespace {

bool IsExecutableFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

// Program and arguments of a command line.
std::vector<std::string> CommandArguments(const std::string& commandLine) {
    const auto start = commandLine.find_first_not_of(" \t");
    if (start != std::string::npos && commandLine[start] != '"') {
        // Unquoted program path: try each blank as the end of the program name, shortest first.
        std::size_t end = commandLine.find(' ', start);
        while (true) {
            const std::string candidate =
                commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (IsExecutableFile(candidate)) {
                std::vector<std::string> args{candidate};
                if (end != std::string::npos) {
                    for (auto& a : SplitCommandLine(commandLine.substr(end))) args.push_back(std::move(a));
                }
                return args;
            }
            if (end == std::string::npos) break;
            end = commandLine.find(' ', end + 1);
        }
    }
    return SplitCommandLine(commandLine);
}

}  // namespace

void RunProcess(const std::string& commandLine, bool wait) {
    const std::string failure = "Could not create process:\r\n" + commandLine;
    std::vector<std::string> args = CommandArguments(commandLine);
    if (args.empty() || args.front().empty()) throw Error(failure);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // No shell: the arguments reach the program exactly as split.
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw Error(failure);
    }
    if (wait) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    } else {
        // Nobody waits for the program; collect its exit in the background so it leaves no zombie.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
}

}  // namespace corvane
