#include "documents/run_process.hpp"

#include <fcntl.h>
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

// Starts the program of a command line; `actions` may redirect its streams.
pid_t Spawn(const std::string& commandLine, const posix_spawn_file_actions_t* actions) {
    const std::string failure = "Could not create process:\r\n" + commandLine;
    std::vector<std::string> args = CommandArguments(commandLine);
    if (args.empty() || args.front().empty()) throw Error(failure);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // No shell: the arguments reach the program exactly as split.
    if (::posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) throw Error(failure);
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunProcessCapturing(const std::string& commandLine, std::string& output) {
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw Error("Could not create process:\r\n" + commandLine);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t pid = 0;
    try {
        pid = Spawn(commandLine, &actions);
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        throw;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // Read until the program (and whatever it started) has closed the pipe, then collect it.
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipeEnds[0]);
    return WaitFor(pid);
}

void RunProcess(const std::string& commandLine, bool wait) {
    const pid_t pid = Spawn(commandLine, nullptr);
    if (wait) {
        WaitFor(pid);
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
