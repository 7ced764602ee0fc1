#include "timecore/command_line.hpp"

#include "timecore/error.hpp"

namespace corvane {
std::vector<std::string> SplitCommandLine(std::string_view) { throw Error("not implemented"); }
std::string JoinCommandLine(const std::vector<std::string>&) { throw Error("not implemented"); }
}  // namespace corvane
