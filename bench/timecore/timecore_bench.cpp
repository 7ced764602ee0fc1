// Per-call cost of the time core's hot functions. Each Delta T benchmark also reports the heap
// allocations per call ("allocs/call"), which must be 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "timecore/calendar.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace corvane::alloc_counter {
long long Allocations() noexcept;
}

namespace corvane {
namespace {

// The machine is shared: with --benchmark_repetitions the least time of the runs ("_min") shows
// the cost without interference.
double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// Instants spread over the tables' span, so that every branch and table part is visited.
constexpr int SampleCount = 1024;
struct Samples {
    long double jd[SampleCount];
    Samples(long double from, long double to) {
        for (int i = 0; i < SampleCount; ++i)
            jd[i] = from + (to - from) * ((i * 389) % SampleCount) / SampleCount;
    }
};

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/call"] = benchmark::Counter(
        static_cast<double>(alloc_counter::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_DeltaT_BuiltIn(benchmark::State& state) {
    const auto s = std::make_unique<TDeltaTState>();
    const Samples samples(DecimalYearToJD(1620), DecimalYearToJD(2100));
    int i = 0;
    const long long before = alloc_counter::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->DeltaT(samples.jd[i]));
        i = (i + 1) & (SampleCount - 1);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_DeltaT_BuiltIn)->ComputeStatistics("min", Least);

void BM_DeltaT_UserTable6000(benchmark::State& state) {
    const auto s = std::make_unique<TDeltaTState>();
    const auto file = std::filesystem::temp_directory_path() / "qel-timecore-bench-deltat";
    {
        std::ofstream out(file);
        for (int i = 0; i < 6000; ++i) out << (700000 + i * 350) << " : " << (i % 100) * 0.5 << "\n";
    }
    s->LoadDeltaTTable(file.string());
    std::filesystem::remove(file);
    if (s->DeltaTTable().NumValues != 6000) {
        state.SkipWithError("table did not load 6000 entries");
        return;
    }
    s->SetUseInternalDeltaTTable(false);
    const Samples samples(700000, 700000 + 6000 * 350);
    int i = 0;
    const long long before = alloc_counter::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->DeltaT(samples.jd[i]));
        i = (i + 1) & (SampleCount - 1);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_DeltaT_UserTable6000)->ComputeStatistics("min", Least);

void BM_DeltaT_Formula(benchmark::State& state) {
    const auto s = std::make_unique<TDeltaTState>();
    const Samples samples(MinJD, DecimalYearToJD(1600));
    int i = 0;
    const long long before = alloc_counter::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->DeltaT(samples.jd[i]));
        i = (i + 1) & (SampleCount - 1);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_DeltaT_Formula)->ComputeStatistics("min", Least);

void BM_TDToUT(benchmark::State& state) {
    const auto s = std::make_unique<TDeltaTState>();
    const Samples samples(MinJD, MaxJD);
    int i = 0;
    const long long before = alloc_counter::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->TDToUT(samples.jd[i]));
        i = (i + 1) & (SampleCount - 1);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TDToUT)->ComputeStatistics("min", Least);

void BM_JDToCalDate(benchmark::State& state) {
    const Samples samples(MinJD, MaxJD);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(JDToCalDate(samples.jd[i], 0));
        i = (i + 1) & (SampleCount - 1);
    }
}
BENCHMARK(BM_JDToCalDate)->ComputeStatistics("min", Least);

void BM_FormatDateTime(benchmark::State& state) {
    const auto fmt = static_cast<TDateTimeFmt>(state.range(0));
    const Samples samples(MinJD, MaxJD);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(fmt, samples.jd[i], false));
        i = (i + 1) & (SampleCount - 1);
    }
}
BENCHMARK(BM_FormatDateTime)->ComputeStatistics("min", Least)->Arg(dtfDateTime)->Arg(dtfDate)->Arg(dtfYear);

void BM_FormatAngle(benchmark::State& state) {
    const auto fmt = static_cast<TAngleFormat>(state.range(0));
    double angles[SampleCount];
    for (int i = 0; i < SampleCount; ++i)
        angles[i] = -180.0 + 360.0 * ((i * 389) % SampleCount) / SampleCount + 0.0123;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAngle(fmt, angles[i]));
        i = (i + 1) & (SampleCount - 1);
    }
}
BENCHMARK(BM_FormatAngle)->ComputeStatistics("min", Least)->Arg(afmSexagesimal)->Arg(afmDecimal);

}  // namespace
}  // namespace corvane
