// libFuzzer target: the store reader on arbitrary bytes. A file that reads must also write back
// and read again to the same bytes.

#include "legacy/freebase.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane::legacy;
    TFBImage image;
    const int code = ParseStore({data, size}, image);
    if (code != 0 && code != 5 && code != 7 && code != 8) std::abort();
    if (code != 0) {
        if (!image.Entries.empty()) std::abort();  // a failed load leaves no partial tree
        return 0;
    }
    for (const int version : {1, 2}) {
        const auto bytes = SerialiseStore(image, version, image.Header.Saved);
        TFBImage again;
        if (ParseStore(bytes, again) != 0) std::abort();
        if (SerialiseStore(again, version, again.Header.Saved) != bytes) std::abort();
    }
    return 0;
}
