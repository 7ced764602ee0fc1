#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"

namespace corvane {

// Exit statuses of qel-cli.
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailure = 1;  // the database (or a Delta T file, or the output) failed
inline constexpr int kCliUsage = 2;    // bad arguments

// Runs parsed options. `programDir` is the installation folder (the program's own folder): the
// default database and the built-in Delta T file are looked up there. Messages go to `err` as one
// line each; the result is the exit status.
int RunCli(const TCliOptions& options, const std::filesystem::path& programDir, std::ostream& out,
           std::ostream& err);

// Parses and runs a whole command line (the arguments after the program name).
int RunCli(const std::vector<std::string>& args, const std::filesystem::path& programDir, std::ostream& out,
           std::ostream& err);

}  // namespace corvane
