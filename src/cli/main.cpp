#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_run.hpp"
#include "timecore/file_replacement.hpp"
#include "timecore/user_folders.hpp"

namespace {

// The installation's data folder: the folder of the running program when it holds the data (a
// build's bin/ folder or a copy of it), else <prefix>/share/corvane-tables/ of an installed package.
std::filesystem::path DataDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return corvane::InstalledDataDir(self.parent_path().string() + "/");
}

}  // namespace

int main(int argc, char** argv) {
    corvane::RemoveUnfinishedFilesOnSignals();
    std::ios::sync_with_stdio(false);
    std::cout.imbue(std::locale::classic());
    std::vector<std::string> args(argv + 1, argv + argc);
    return corvane::RunCli(args, DataDir(argv[0]), std::cout, std::cerr);
}
