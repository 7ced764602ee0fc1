// The print preview of a whole-span table (window 06, the phases of the Moon over -3000..3000):
// the time of each stage from the grid to the preview's pages, measured once.
//   QT_QPA_PLATFORM=offscreen preview_bench [DATABASE]   (default: $QEL_BENCH_DB, else build/bin/qel.mdb)
#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "gui/report.hpp"
#include "gui/report_preview.hpp"
#include "tables/event_database.hpp"
#include "tables/event_table.hpp"
#include "tables/export_snapshot.hpp"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    const char* env = std::getenv("QEL_BENCH_DB");
    const fs::path database = argc > 1 ? fs::path(argv[1])
                              : env != nullptr ? fs::path(env)
                                               : fs::path(argv[0]).parent_path() / ".." / "bin" / "qel.mdb";
    EventDatabase db(database);
    TDisplayFormats formats;
    TDeltaTState deltaT;
    EventTable table(6, formats, deltaT, &db);
    TTableState s = table.State();
    s.Start = -3000;
    s.Stop = 3000;
    s.Phases = {0, 1, 2, 3};
    table.AssignState(s);
    table.Calculate();
    std::printf("rows %d\n", table.RowCount());
    TGridSnapshot grid;
    std::printf("grid snapshot      %7.2f s\n", Seconds([&] { grid = GridSnapshot(table); }));
    gui::ReportContent content;
    std::printf("report content     %7.2f s\n", Seconds([&] {
                    content = gui::MakeReportContent(grid, table.Definition().Report,
                                                 QString::fromStdString(table.Title()), table.UseET());
                }));
    gui::Report report(std::move(content), table.Definition().Report);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(report.PageLayout());
        const QRect area = printer.pageLayout().paintRectPixels(printer.logicalDpiX());
        std::printf("paginate           %7.2f s\n",
                    Seconds([&] { report.Paginate(printer, area.width(), area.height()); }));
    }
    gui::ReportPreview preview(nullptr, report, QStringLiteral("bench"), QStringLiteral("/tmp/"), false);
    std::printf("preview pages      %7.2f s\n", Seconds([&] { preview.Preview()->updatePreview(); }));
    std::printf("pages %d\n", preview.Preview()->pageCount());
    std::printf("show               %7.2f s\n", Seconds([&] {
                    preview.show();
                    QApplication::processEvents();
                }));
    return 0;
}
