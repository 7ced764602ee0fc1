// Runs every task of qel-gen for a span on one thread and prints its CPU time beside the weight
// that the progress display assumes for it, so that the weights can be kept proportional to
// the work (the bar is only as truthful as they are).
//
// Usage: generator_task_costs [FROM TO]   (default 1000 1999: one stretch of every subject)
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>

#include "generator/jobs.hpp"
#include "generator/swe_session.hpp"
#ifdef QEL_WITH_ECLIPSES
#include "generator/eclipses/eclipse_jobs.hpp"
#endif

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int Year(const char* text, int fallback) {
    int v = fallback;
    const std::string s(text);
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace corvane::generator;
    const Span span{argc > 2 ? Year(argv[1], 1000) : 1000, argc > 2 ? Year(argv[2], 1999) : 1999};
    JobList jobs = PlanetJobs();
#ifdef QEL_WITH_ECLIPSES
    const JobList eclipses = corvane::eclipses::EclipseJobs();
    jobs.jobs.insert(jobs.jobs.end(), eclipses.jobs.begin(), eclipses.jobs.end());
#endif
    const SweSession swe(kDefaultEpheDir);
    double totalCpu = 0, totalWeight = 0;
    std::printf("%-22s %-32s %8s %8s %10s\n", "tables", "subject", "weight", "CPU s", "CPU/weight");
    for (const auto& job : jobs.jobs) {
        for (const auto& task : job.plan(span)) {
            const double start = ThreadCpuSeconds();
            (void)task.run(swe);
            const double cpu = ThreadCpuSeconds() - start;
            totalCpu += cpu;
            totalWeight += task.weight;
            std::printf("%-22s %-32s %8.2f %8.2f %10.2f\n", task.table.c_str(), task.subject.c_str(),
                        task.weight, cpu, task.weight > 0 ? cpu / task.weight : 0.0);
            std::fflush(stdout);
        }
    }
    std::printf("%-55s %8.2f %8.2f %10.2f\n", "all tasks", totalWeight, totalCpu, totalCpu / totalWeight);
    return 0;
}
