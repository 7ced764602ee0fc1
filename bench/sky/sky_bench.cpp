#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <vector>

#include "sky/local_circumstances.hpp"

// Local columns of the solar canon's default range (1900-2100, about 450 eclipses) for one place,
// from an empty cache: the goal is under a second.
namespace {

struct Row {
    double jdTT, deltaT;
};

std::vector<Row> SolarEclipses1900To2100() {
    std::vector<Row> rows;
    char serr[AS_MAXCH] = "";
    double tret[10] = {};
    for (double t = 2415020.5;
         swe_sol_eclipse_when_glob(t, SEFLG_SWIEPH, 0, tret, 0, serr) > 0 && tret[0] < 2488069.5;
         t = tret[0] + 20.0) {
        const double dt = swe_deltat_ex(tret[0], SEFLG_SWIEPH, serr);
        rows.push_back({tret[0] + dt, dt});
    }
    return rows;
}

void BM_LocalSolarDefaultRange(benchmark::State& state) {
    const corvane::sky::SkyEphemeris eph;
    const std::vector<Row> rows = SolarEclipses1900To2100();
    for (auto _ : state) {
        corvane::sky::LocalCircumstances berlin(eph, {52.52, 13.40, 35.0});
        int seen = 0;
        for (const Row& r : rows)
            seen += berlin.Solar(r.jdTT, r.deltaT).type != corvane::sky::LocalSolarType::NotSeen;
        benchmark::DoNotOptimize(seen);
        state.counters["eclipses"] = static_cast<double>(rows.size());
        state.counters["seen"] = seen;
    }
}
BENCHMARK(BM_LocalSolarDefaultRange)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
