// libFuzzer target: the date/time and number texts that dialogs and documents hand to the core.
// A date that parses is a valid calendar date; a number that parses formats and parses again.

#include "timecore/calendar.hpp"
#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const TCalDate date = ParseCalDateTime(text);
        if (CheckCalDate(date) != 0) std::abort();
    } catch (const Error&) {
    }
    long double value = 0;
    if (ParseNumber(text, value) && std::isfinite(value)) {
        long double again = 0;
        if (!ParseNumber(FormatGeneral(value, 21), again)) std::abort();
    }
    long long integer = 0;
    if (ParseInteger(text, integer)) {
        long long again = 0;
        if (!ParseInteger(std::to_string(integer), again) || again != integer) std::abort();
    }
    return 0;
}
