#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Splits a command line by the converter's argument rules: arguments are separated by blanks and
// control characters; a double quote opens or closes a quoted run (which may hold blanks) and is
// itself dropped; a backslash has no special meaning, so "C:\Tables\Temporary\" keeps its final
// backslash. Adjacent quoted and unquoted runs join into one argument; an empty quoted run ("")
// gives an empty argument. The program name, if present, is the first element.
std::vector<std::string> SplitCommandLine(std::string_view CommandLine);

// Builds a command line that SplitCommandLine splits back into Args: every argument enclosed in
// double quotes. Throws corvane::Error when an argument holds a double quote, which the rules
// cannot carry.
std::string JoinCommandLine(const std::vector<std::string>& Args);

}  // namespace corvane
