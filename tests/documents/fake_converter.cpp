// Stands in for the document converter in the tests: it records the arguments it received, one per
// line, in "args.txt" of the output folder and writes the content of the input file there under the
// input's name with the extension ".qlx". An empty input is refused as the converter refuses a file
// it cannot read: a line on standard output, status 1, no file written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::filesystem::path input = argv[1];
    const std::string output = argv[2];
    std::ofstream args(output + "args.txt", std::ios::binary);
    for (int i = 1; i < argc; ++i) args << argv[i] << '\n';
    std::ifstream in(input, std::ios::binary);
    if (!in) return 1;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (content.empty()) {
        std::cout << "Invalid input file format: " << input.string() << '\n';
        return 1;
    }
    std::ofstream(output + input.stem().string() + ".qlx", std::ios::binary) << content;
    return 0;
}
