// libFuzzer target: a table configuration document loaded into a workspace with a database. A
// document that loads must save and load again without complaint.

#include "fuzz_installation.hpp"
#include "timecore/error.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    auto& install = fuzz::TheInstallation();
    const std::string input = fuzz::Folder() + "input.qlx";
    fuzz::WriteInput(input, data, size);
    try {
        install.workspace->LoadDocument(input);
    } catch (const Error&) {
        return 0;
    }
    const std::string saved = fuzz::Folder() + "saved.qlx";
    try {
        install.workspace->SaveDocument(saved);
        install.workspace->LoadDocument(saved);
    } catch (const Error&) {
        std::abort();
    }
    return 0;
}
