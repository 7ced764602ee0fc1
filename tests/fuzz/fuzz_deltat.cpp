// libFuzzer target: the Delta T text file loader. A table that loads holds strictly ascending
// instants and finite values, and gives a finite Delta T everywhere.

#include "fuzz_support.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/error.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvane;
    static const auto state = std::make_unique<TDeltaTState>();
    const std::string input = fuzz::Folder() + "deltat.txt";
    fuzz::WriteInput(input, data, size);
    try {
        state->LoadDeltaTTable(input);
    } catch (const Error&) {
        if (state->DeltaTTable().IsLoaded || state->DeltaTTable().NumValues != 0) std::abort();
        return 0;
    }
    const auto& table = state->DeltaTTable();
    for (int i = 0; i < table.NumValues; ++i) {
        const auto& e = table.Values[static_cast<std::size_t>(i)];
        if (!std::isfinite(e.JD) || !std::isfinite(e.DT)) std::abort();
        if (i > 0 && !(e.JD > table.Values[static_cast<std::size_t>(i - 1)].JD)) std::abort();
    }
    state->SetUseInternalDeltaTTable(false);
    for (const long double jd : {0.0L, 625000.0L, 1721424.5L, 2451545.0L, 2817000.0L, 5000000.0L})
        if (!std::isfinite(state->DeltaT(jd))) std::abort();
    state->SetUseInternalDeltaTTable(true);
    return 0;
}
