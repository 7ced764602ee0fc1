// Printing 10,000 rows of window 06 (phases of the Moon) to a PDF: the grid snapshot, the layout and
// the painting of every page through the same routine the preview and the printer use.
//
// The database is $QEL_BENCH_DB when set (a generated qel.mdb; window 06 over its initial range
// 1900-2100); otherwise a synthetic Table_06 of exactly 10,000 phases from 1900 on is built in the
// temporary folder. Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/gui_report_bench
#include <sqlite3.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/report.hpp"
#include "gui/report_files.hpp"
#include "tables/event_database.hpp"
#include "tables/event_table.hpp"
#include "tables/export_snapshot.hpp"
#include "timecore/error.hpp"

namespace {

using namespace corvane;

std::filesystem::path BuildSynthetic() {
    const auto path = std::filesystem::temp_directory_path() / "qel-bench-report06.mdb";
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.string().c_str(), &db) != SQLITE_OK) throw Error("cannot create " + path.string());
    const char* sql =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE Table_06 (JD REAL, Type INTEGER, l INTEGER, b INTEGER, r INTEGER, dJD REAL,"
        " Eclipse TEXT, Eclipse_mag INTEGER);"
        "INSERT INTO Table_06 WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)"
        " SELECT 2415021.0 + i * 7, i % 4, (i * 1237919) % 3600000, (i * 7919) % 100000 - 50000,"
        " 356000 + (i * 104729) % 50000, 0.5 + (i % 1000) * 0.1, NULL, NULL FROM n;";
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err != nullptr ? err : "?";
        sqlite3_free(err);
        sqlite3_close(db);
        throw Error(message);
    }
    sqlite3_close(db);
    return path;
}

void BM_PrintWindow06ToPdf(benchmark::State& state) {
    const char* given = std::getenv("QEL_BENCH_DB");
    const std::filesystem::path path = given != nullptr ? std::filesystem::path(given) : BuildSynthetic();
    EventDatabase database(path);
    TDisplayFormats formats;
    TDeltaTState deltaT;
    EventTable table(6, formats, deltaT, &database);
    table.Calculate();
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        gui::Report report(gui::MakeReportContent(GridSnapshot(table), table.Definition().Report,
                                               QString::fromStdString(table.Title()), table.UseET()),
                            table.Definition().Report);
        const QByteArray pdf = gui::ReportPdf(report, QString::fromStdString(table.Caption()));
        pages = report.PageCount();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["rows"] = table.RowCount();
    state.counters["pages"] = pages;
    state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_PrintWindow06ToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
