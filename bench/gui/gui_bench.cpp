// Speed and memory of qel on a whole-span event database:
//   gui_bench [DATABASE]     (default: $QEL_BENCH_DB, else build/bin/qel.mdb beside this program)
// 1. Calculate to the first painted screen of window 06 over -3000..3000, beside the core's own open
//    of the same rows; 2. scrolling to its last row; 3. switching the time scale of all ten windows,
//    each over its whole span with everything selected; 4. the resident memory with all ten windows shown at
//    whole span;
//    5. the chart of window 06 at whole span: "Chart..." to its first painted chart, a new result, a zoom
//    and a pan step, each painted.
// Each figure is given as wall and CPU time (the process's, all threads): on a busy machine compare CPU.
// Runs offscreen unless a display is asked for; "painted" is a render of the grid into an image
// (QWidget::grab), which paints whether or not a window is exposed. Prints one line per figure.
#include <QApplication>
#include <QTableView>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/chart_form.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/main_form.hpp"
#include "gui/startup.hpp"
#include "gui/table_form.hpp"
#include "tables/event_database.hpp"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

// Wall and CPU time of an action (CPU of the whole process, all its threads), in milliseconds: on a
// machine busy with other work the CPU figure is the one to compare.
struct Cost {
    double wall = 0.0;
    double cpu = 0.0;
};

double ProcessCpuMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

Cost Measure(const std::function<void()>& action) {
    const double cpu0 = ProcessCpuMilliseconds();
    const auto start = Clock::now();
    action();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            ProcessCpuMilliseconds() - cpu0};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Medians of wall and CPU time over the runs, each taken separately.
Cost MedianOf(int runs, const std::function<void()>& prepare, const std::function<void()>& action) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const Cost c = Measure(action);
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
    }
    return {Median(wall), Median(cpu)};
}

// "  812.3 ms wall,   640.1 ms CPU"
std::string Text(const Cost& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%8.1f ms wall, %8.1f ms CPU", c.wall, c.cpu);
    return buf;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// The whole span with everything selected: all bodies, pairs, phases, kinds and eclipse types.
void WholeSpan(gui::TableForm& form) {
    TTableState s = form.Table().State();
    s.Start = -3000;
    s.Stop = 3000;
    s.Bodies = form.Table().Definition().ValidBodies;
    s.ConjType = 0;
    s.Elongation = 3;
    s.AP = 3;
    s.Phases = {0, 1, 2, 3};
    for (const TBodyPair& pair : kBodyPairs) s.Pairs.Include(pair.Code);
    s.EclTypes = TEclTypes::FromValue(31);
    s.Saros = -100;
    form.Table().AssignState(s);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    corvane::gui::DialogSeam::SetUnattended(true);  // a box of the start-up must not wait for a person
    namespace fs = std::filesystem;
    fs::path database = argc > 1 ? fs::path(argv[1])
                        : std::getenv("QEL_BENCH_DB")
                            ? fs::path(std::getenv("QEL_BENCH_DB"))
                            : fs::path(argv[0]).parent_path() / ".." / "bin" / "qel.mdb";
    database = fs::absolute(database);
    if (!fs::is_regular_file(database)) {
        std::fprintf(stderr, "gui_bench: no event database at %s (run qel-gen first)\n", database.c_str());
        return 2;
    }
    // A private installation folder whose qel.mdb links to the database.
    const fs::path dir = fs::temp_directory_path() / ("qel-gui-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::create_symlink(database, dir / "qel.mdb");
    qputenv("QEL_ZR_OPEN_COMMAND", "");

    {
        auto program = gui::StartTablesProgram(dir / "qel", {});
        if (!program) return 1;
        gui::TMainForm& main = *program->MainForm;
        gui::TableForm& phases = *main.Form(6);
        phases.resize(900, 700);
        phases.show();

        // 1. The core's own open of the whole span, then the same through the window to its first paint.
        const EventDatabase db(database);
        EventTable core(6, main.workspace().Formats(), main.workspace().DeltaT(), &db);
        TTableState s = core.State();
        s.Start = -3000;
        s.Stop = 3000;
        core.AssignState(s);
        const Cost coreOpen = MedianOf(
            5, [] {}, [&] { core.Calculate(); });
        const Cost firstScreen = MedianOf(
            5, [&] { WholeSpan(phases); },
            [&] {
                phases.Table().Calculate();
                phases.Grid()->viewport()->grab();
            });
        std::printf("window 06 whole span: %d rows\n", phases.Table().RowCount());
        std::printf("core open (Calculate):             %s\n", Text(coreOpen).c_str());
        std::printf("Calculate to first painted screen: %s (%.2fx the core's open in wall, %.2fx in CPU)\n",
                    Text(firstScreen).c_str(), firstScreen.wall / coreOpen.wall,
                    firstScreen.cpu / coreOpen.cpu);

        // 2. Scrolling to the last row and painting it.
        const Cost toLast = MedianOf(
            5,
            [&] {
                phases.Table().First();
                phases.Grid()->viewport()->grab();
            },
            [&] {
                phases.Action(QStringLiteral("actLast"))->trigger();
                phases.Grid()->viewport()->grab();
            });
        std::printf("scroll to the last row:            %s\n", Text(toLast).c_str());

        // 5. The chart of the whole span: opened (the first time, as a user meets it), then a new
        // result, one zoom step and one pan step, each up to a painted chart.
        gui::ChartForm* chart = nullptr;
        const Cost chartOpen = Measure([&] {
            phases.Action(QStringLiteral("actChart"))->trigger();
            chart = phases.ChartWindow();
            QApplication::processEvents();
            chart->View()->grab();
        });
        int drawn = 0;
        for (const auto* line : chart->Lines()) drawn += static_cast<int>(line->count());
        std::printf("chart of window 06: %d points in %zu series, %d drawn\n", chart->Data().PointCount,
                    chart->Data().Series.size(), drawn);
        std::printf("Chart... to first painted chart:   %s\n", Text(chartOpen).c_str());
        const Cost chartRebuild = MedianOf(
            5, [] {},
            [&] {
                chart->Rebuild();
                chart->View()->grab();
            });
        std::printf("chart after a new result:          %s\n", Text(chartRebuild).c_str());
        const Cost zoomStep = MedianOf(
            5,
            [&] {
                chart->ResetZoom();
                chart->View()->grab();
            },
            [&] {
                const double x0 = chart->TimeAxis()->min(), x1 = chart->TimeAxis()->max(),
                             mid = (x0 + x1) / 2;
                chart->SetTimeRange(mid - (x1 - x0) / 4, mid + (x1 - x0) / 4);
                chart->View()->grab();
            });
        std::printf("chart zoom step (half the span):   %s\n", Text(zoomStep).c_str());
        const Cost panStep = MedianOf(
            5, [] {},
            [&] {
                const double x0 = chart->TimeAxis()->min(), x1 = chart->TimeAxis()->max(),
                             shift = (x1 - x0) / 10;
                chart->SetTimeRange(x0 + shift, x1 + shift);
                chart->View()->grab();
            });
        std::printf("chart pan step (a tenth):          %s\n", Text(panStep).c_str());
        chart->hide();

        // 3. All ten windows at whole span, shown; the time scale of all of them switched.
        for (int n = 0; n < kTableCount; ++n) {
            WholeSpan(*main.Form(n));
            main.Form(n)->Calculate();
            main.Form(n)->show();
        }
        int total = 0;
        for (int n = 0; n < kTableCount; ++n) total += main.Form(n)->Table().RowCount();
        bool td = false;
        const Cost switchAll = MedianOf(
            3, [] {},
            [&] {
                td = !td;
                main.SetUseET(td);
                for (int n = 0; n < kTableCount; ++n) main.Form(n)->Grid()->viewport()->grab();
            });
        std::printf("time-scale switch, ten windows at whole span (%d rows): %s\n", total,
                    Text(switchAll).c_str());

        // 4. Memory with all ten windows open at whole span.
        QApplication::processEvents();
        std::printf("resident memory, ten windows at whole span: %.1f MB\n",
                    static_cast<double>(ResidentKiB()) / 1024.0);
        main.workspace().CloseAllTables();
        for (int n = 0; n < kTableCount; ++n) main.Form(n)->hide();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
