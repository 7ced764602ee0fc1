// Opening Table_06 over the whole span and formatting every cell, each against a raw read of the
// same rows through SQLite's C API.
//
// The database is $QEL_BENCH_DB when set (a generated qel.mdb); otherwise a synthetic Table_06 of
// 297,000 rows (-3000 to 3000, one phase every 7.38 days, indexed like the generator's) is built in
// the temporary folder.
#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tables/event_database.hpp"
#include "tables/event_table.hpp"
#include "timecore/calendar.hpp"
#include "timecore/error.hpp"

namespace {

using namespace corvane;

constexpr int kSyntheticRows = 297000;

void Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err != nullptr ? err : "?";
        sqlite3_free(err);
        throw Error(message);
    }
}

std::filesystem::path BuildSynthetic() {
    const auto path = std::filesystem::temp_directory_path() / "qel-bench-table06.mdb";
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) throw Error("cannot create " + path.string());
    Exec(db,
         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
         "CREATE TABLE Table_06 (JD REAL, Type INTEGER, l INTEGER, b INTEGER, r INTEGER, dJD REAL,"
         " Eclipse TEXT, Eclipse_mag INTEGER);");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Table_06 VALUES (?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
    const double first = static_cast<double>(DecimalYearToJD(-3000.0L)) + 3.0;
    for (std::int64_t i = 0; i < kSyntheticRows; ++i) {
        // Spread-out but deterministic values (64-bit products: no overflow).
        sqlite3_bind_double(ins, 1, first + static_cast<double>(i) * 7.3826);
        sqlite3_bind_int64(ins, 2, i % 4);
        sqlite3_bind_int64(ins, 3, (i * 1237919) % 3600000);
        sqlite3_bind_int64(ins, 4, (i * 7919) % 100000 - 50000);
        sqlite3_bind_int64(ins, 5, 356000 + (i * 104729) % 50000);
        sqlite3_bind_double(ins, 6, 0.5 + static_cast<double>(i % 1000) * 0.1);
        if (i % 13 == 0) {
            sqlite3_bind_text(ins, 7, "P", -1, SQLITE_STATIC);
            sqlite3_bind_int(ins, 8, 500);
        } else {
            sqlite3_bind_null(ins, 7);
            sqlite3_bind_null(ins, 8);
        }
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // The indexes the generator writes for this table.
    Exec(db,
         "CREATE INDEX idx_Table_06_JD ON Table_06(JD); CREATE INDEX idx_Table_06_Type ON Table_06(Type); "
         "COMMIT;");
    sqlite3_close(db);
    return path;
}

const std::filesystem::path& DatabasePath() {
    static const std::filesystem::path path = [] {
        const char* given = std::getenv("QEL_BENCH_DB");
        return given != nullptr ? std::filesystem::path(given) : BuildSynthetic();
    }();
    return path;
}

struct Application {
    TDisplayFormats formats;
    std::unique_ptr<TDeltaTState> deltaT = std::make_unique<TDeltaTState>();
    EventDatabase database{DatabasePath()};

    std::unique_ptr<EventTable> WholeSpan() {
        auto t = std::make_unique<EventTable>(6, formats, *deltaT, &database);
        TTableState s = t->State();
        s.Start = -3000;
        s.Stop = 3000;
        t->AssignState(s);
        return t;
    }
};

// Baseline: the same statement through the C API, every column read, nothing kept.
void BM_RawSqliteRead(benchmark::State& state) {
    Application app;
    const std::string sql = [&] {
        auto t = app.WholeSpan();
        return t->BuildStatement();
    }();
    sqlite3* db = nullptr;
    sqlite3_open_v2(DatabasePath().string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
        rows = 0;
        double sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    sum += sqlite3_column_bytes(stmt, c);
                else
                    sum += sqlite3_column_double(stmt, c);
            }
            ++rows;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(sql);  // the comparison script runs the same statement through the sqlite3 command
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening the table: statement, query, whole result held in typed columns, first screen formatted.
void BM_OpenTable06WholeSpan(benchmark::State& state) {
    Application app;
    auto t = app.WholeSpan();
    for (auto _ : state) {
        t->Calculate();
        std::size_t chars = 0;
        for (int row = 0; row < std::min(t->RowCount(), 40); ++row)
            for (int c = 0; c < t->ColumnCount(); ++c) chars += t->Cell(row, c).size();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows"] = t->RowCount();
}
BENCHMARK(BM_OpenTable06WholeSpan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Formatting every cell of the whole result (UT, sexagesimal angles, date and time).
void BM_FormatEveryCell(benchmark::State& state) {
    Application app;
    auto t = app.WholeSpan();
    t->Calculate();
    for (auto _ : state) {
        std::size_t chars = 0;
        for (int row = 0; row < t->RowCount(); ++row)
            for (int c = 0; c < t->ColumnCount(); ++c) chars += t->Cell(row, c).size();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["cells"] = static_cast<double>(t->RowCount()) * t->ColumnCount();
}
BENCHMARK(BM_FormatEveryCell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The main window's time-scale switch: all ten tables over their initial ranges to TD and back.
// Needs a database with all ten tables ($QEL_BENCH_DB); skipped on the synthetic file.
void BM_SwitchTimeScaleAllTables(benchmark::State& state) {
    if (std::getenv("QEL_BENCH_DB") == nullptr) {
        state.SkipWithError("needs QEL_BENCH_DB with all ten tables");
        return;
    }
    Application app;
    std::vector<std::unique_ptr<EventTable>> tables;
    for (int n = 0; n < kTableCount; ++n) {
        tables.push_back(std::make_unique<EventTable>(n, app.formats, *app.deltaT, &app.database));
        tables.back()->Calculate();
    }
    bool td = false;
    for (auto _ : state) {
        td = !td;
        for (auto& t : tables) t->SetUseET(td);
    }
    std::int64_t rows = 0;
    for (auto& t : tables) rows += t->RowCount();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SwitchTimeScaleAllTables)->Unit(benchmark::kMillisecond);

}  // namespace
