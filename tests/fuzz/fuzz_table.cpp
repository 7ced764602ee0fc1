// libFuzzer target: the conversion of a release-1 table configuration from arbitrary file bytes.

#include "fuzz_conversion.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return corvane::legacy::fuzz::Run(data, size, "input.qel", "input.qlx",
                                      &corvane::legacy::ConvertTableConfigurationFile);
}
