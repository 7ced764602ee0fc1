// Speed of the eclipse maps (no database needed):
//   map_bench                   (or map_bench --picture FILE.png: the help's map of 2024 April 8)
// 1. one solar eclipse's whole geometry (central line, limits, horizon curves, regions) for five
//    eclipses of different kinds; 2. the regions of a lunar eclipse; 3. "Map..." to the first
//    painted map window (geometry, window, coastlines and borders drawn), the first time (which
//    reads the outlines) and again. Each figure is the median of several runs, in milliseconds.
// Runs offscreen unless a display is asked for; "painted" is a render of the window into an image.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "gui/eclipse_map_form.hpp"
#include "sky/lunar_visibility.hpp"
#include "sky/solar_path.hpp"
#include "tables/eclipse_map.hpp"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall time, and the process's CPU time beside it (on a busy machine the wall time waits for the cores).
struct Timing {
    double wall = 0, cpu = 0;
};

Timing Measure(const std::function<void()>& action) {
    const auto start = Clock::now();
    const double cpu = CpuMilliseconds();
    action();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), CpuMilliseconds() - cpu};
}

Timing Median(int runs, const std::function<void()>& action) {
    std::vector<Timing> times;
    for (int i = 0; i < runs; ++i) times.push_back(Measure(action));
    std::sort(times.begin(), times.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
    return times[times.size() / 2];
}

struct Solar {
    const char* name;
    double jd;  // greatest eclipse, TT (the canon's rows)
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const sky::SkyEphemeris eph;
    const double dt = 69.0 / 86400.0;
    const Solar eclipses[] = {{"2017-08-21 total", 2457987.268521},
                              {"2019-12-26 annular", 2458843.721447},
                              {"2021-06-10 annular over the pole", 2459375.946605},
                              {"2023-04-20 hybrid", 2460054.679120},
                              {"2024-04-08 total", 2460409.262840},
                              {"2018-02-15 partial", 2458165.369829}};
    double worst = 0;
    for (const Solar& e : eclipses) {
        const Timing t = Median(5, [&] { sky::ComputeSolarPath(eph, e.jd, dt); });
        worst = std::max(worst, t.wall);
        std::printf("solar path geometry, %-34s %7.1f ms wall, %7.1f ms CPU\n", e.name, t.wall, t.cpu);
    }
    std::printf("solar path geometry, largest wall time            %7.1f ms (budget 500 ms)\n", worst);
    const Timing lunar = Median(5, [&] { sky::ComputeLunarVisibility(eph, 2458327.349239, dt); });
    std::printf("lunar visibility, 2018-07-27 total                 %7.1f ms wall, %7.1f ms CPU\n",
                lunar.wall, lunar.cpu);

    TDeltaTState deltaT;
    const TEclipseMapSubject subject = EclipseMapSubjectOf(8, 9563, 2460409.262840L, "T", deltaT);
    auto open = [&] {
        auto* form = new gui::EclipseMapForm(gui::MakeEclipseMapContent(subject), nullptr);
        form->show();
        QApplication::processEvents();
        form->grab();
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    if (argc == 3 && std::string(argv[1]) == "--picture") {
        // The picture of the help and the README: the map of 2024 April 8 as the window saves it.
        gui::EclipseMapForm form(gui::MakeEclipseMapContent(subject), nullptr);
        form.resize(960, 600);
        form.show();
        QApplication::processEvents();
        form.View()->SetView({-95.0, 32.0}, 10.0);
        form.SaveImage(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    const Timing first = Measure(open);
    std::printf(
        "Map... to the painted window, first time          %7.1f ms wall, %7.1f ms CPU (budget 1000 ms)\n",
        first.wall, first.cpu);
    const Timing again = Median(5, open);
    std::printf(
        "Map... to the painted window, again               %7.1f ms wall, %7.1f ms CPU (budget 1000 ms)\n",
        again.wall, again.cpu);
    return 0;
}
