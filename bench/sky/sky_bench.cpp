#include <benchmark/benchmark.h>
#include <swephexp.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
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

// The "seen from my place" filter over a whole canon (about 12,000 eclipses each, -2999..3000): every
// row's local circumstances, the rows split between worker threads (the library keeps its state per
// thread, so each worker opens its own ephemeris). The goal is under 30 s on two cores. The rows are
// the canon's own (greatest eclipse in TT and its Delta T) from $QEL_BENCH_DB when set, else found
// with the library's global searches over the same span.
namespace {

std::vector<Row> CanonRows(int table) {
    std::vector<Row> rows;
    if (const char* db = std::getenv("QEL_BENCH_DB")) {
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(db, &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            const std::string sql = "SELECT JD, deltaT FROM Table_0" + std::to_string(table) + " ORDER BY JD";
            if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW)
                    rows.push_back({sqlite3_column_double(st, 0), sqlite3_column_double(st, 1) / 86400.0});
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        if (!rows.empty()) return rows;
    }
    char serr[AS_MAXCH] = "";
    double tret[10] = {};
    const double begin = 625307.5;  // -2999 January 1
    const double end = 2817152.5;   // 3001 January 1
    for (double t = begin;; t = tret[0] + 20.0) {
        const int ret = table == 8 ? swe_sol_eclipse_when_glob(t, SEFLG_SWIEPH, 0, tret, 0, serr)
                                   : swe_lun_eclipse_when(t, SEFLG_SWIEPH, 0, tret, 0, serr);
        if (ret <= 0 || tret[0] >= end) break;
        const double dt = swe_deltat_ex(tret[0], SEFLG_SWIEPH, serr);
        rows.push_back({tret[0] + dt, dt});
    }
    return rows;
}

const std::vector<Row>& Canon(int table) {
    static const std::vector<Row> solar = CanonRows(8);
    static const std::vector<Row> lunar = CanonRows(9);
    return table == 8 ? solar : lunar;
}

// state.range(0): the table (8 solar, 9 lunar); state.range(1): worker threads.
void BM_WholeCanonSeenFilter(benchmark::State& state) {
    const int table = static_cast<int>(state.range(0));
    const int workers = static_cast<int>(state.range(1));
    const std::vector<Row>& rows = Canon(table);
    const corvane::sky::Place berlin{52.52, 13.40, 35.0};
    for (auto _ : state) {
        std::atomic<int> seen{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                const corvane::sky::SkyEphemeris eph;
                int mine = 0;
                for (std::size_t i = static_cast<std::size_t>(w); i < rows.size(); i += static_cast<std::size_t>(workers)) {
                    if (table == 8)
                        mine += corvane::sky::ComputeLocalSolar(eph, rows[i].jdTT, rows[i].deltaT, berlin).type !=
                                corvane::sky::LocalSolarType::NotSeen;
                    else
                        mine += corvane::sky::ComputeLocalLunar(eph, rows[i].jdTT, rows[i].deltaT, berlin).seen !=
                                corvane::sky::LunarSeen::NotSeen;
                }
                seen += mine;
            });
        }
        for (std::thread& t : threads) t.join();
        state.counters["eclipses"] = static_cast<double>(rows.size());
        state.counters["seen"] = seen.load();
    }
}
BENCHMARK(BM_WholeCanonSeenFilter)
    ->Args({8, 1})
    ->Args({8, 2})
    ->Args({9, 1})
    ->Args({9, 2})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

}  // namespace
