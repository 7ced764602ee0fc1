// Build step: writes the built-in Delta T record as deltaT.dat into the installation folder, so
// that the folder holds the file the program reads at start.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "timecore/delta_t.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write-deltat-dat <output file>\n", stderr);
        return 2;
    }
    const std::filesystem::path target(argv[1]);
    const std::filesystem::path temp = target.string() + ".tmp";
    const auto record = corvane::DefaultDeltaTRecord();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", temp.string().c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);  // replace only by a complete new file
    if (ec) {
        std::fprintf(stderr, "cannot replace %s: %s\n", target.string().c_str(), ec.message().c_str());
        std::filesystem::remove(temp, ec);
        return 1;
    }
    return 0;
}
