#include "timecore/command_line.hpp"

#include "timecore/error.hpp"

namespace corvane {

std::vector<std::string> SplitCommandLine(std::string_view CommandLine) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = CommandLine.size();
    const auto isGap = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (i < n) {
        while (i < n && isGap(CommandLine[i])) ++i;
        if (i >= n) break;
        // One argument: runs up to the next blank outside quotes; quotes are dropped and a
        // backslash is an ordinary character.
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !isGap(CommandLine[i]))) {
            const char c = CommandLine[i++];
            if (c == '"')
                quoted = !quoted;
            else
                arg += c;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string JoinCommandLine(const std::vector<std::string>& Args) {
    std::string out;
    for (const auto& a : Args) {
        if (a.find('"') != std::string::npos)
            throw Error("A command-line argument cannot hold a double quote: " + a);
        if (!out.empty()) out += ' ';
        out += '"';
        out += a;
        out += '"';
    }
    return out;
}

}  // namespace corvane
