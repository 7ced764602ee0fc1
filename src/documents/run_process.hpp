#pragma once

#include <string>

namespace corvane {

// Starts a program from a complete command line and, when `wait` is true, blocks until it ends.
// The line is split by the converter's argument rules (blanks separate, double quotes group and are
// dropped, a backslash is an ordinary character). An unquoted program path may contain blanks: as
// on the platform this comes from, the shortest leading part that names an executable file is the
// program. A program that cannot be started raises corvane::Error with
// "Could not create process:" CR LF and the command line. The exit status is not examined.
void RunProcess(const std::string& commandLine, bool wait);

// As RunProcess with waiting, and what the program wrote to its standard output and standard error
// (together, in the order written) goes to `output`. Returns its exit status, or -1 when a signal
// ended it.
int RunProcessCapturing(const std::string& commandLine, std::string& output);

}  // namespace corvane
