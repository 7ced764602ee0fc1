// libFuzzer target: the conversion of a legacy ephemeris document from arbitrary file bytes.

#include "fuzz_conversion.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return corvane::legacy::fuzz::Run(data, size, "input.zr", "input.zrx",
                                      &corvane::legacy::ConvertEphemerisFile);
}
