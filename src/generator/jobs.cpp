#include "generator/jobs.hpp"

#include <algorithm>

#include "generator/bodies.hpp"
#include "generator/calendar.hpp"
#include "generator/planet_tables.hpp"
#include "generator/sun_moon_tables.hpp"

namespace corvane::generator {

std::vector<Stretch> SplitSpan(const Span& span, int yearsPerStretch) {
    std::vector<Stretch> out;
    for (int y = span.fromYear; y <= span.toYear; y += yearsPerStretch) {
        const int last = std::min(span.toYear, y + yearsPerStretch - 1);
        out.push_back({y, last, JanuaryFirst(y), JanuaryFirst(last + 1)});
    }
    return out;
}

namespace {

// Computes one subject (a body, a pair, the Sun or the Moon) over one stretch into `out`.
using StretchFunction = std::function<void(const SweSession&, const Stretch&, TaskOutput&)>;

struct Subject {
    std::string name;
    double weight;  // estimated seconds of one core per 1000 years, for the time-left display
    StretchFunction compute;
};

// A job whose tasks are its subjects times the stretches of the span, subject by subject, so
// that each body is processed chronologically.
TableJob SubjectJob(std::vector<int> tables, std::string caption, std::vector<Subject> subjects) {
    auto plan = [caption, subjects](const Span& span) {
        std::vector<Task> tasks;
        for (const auto& subject : subjects) {
            for (const auto& s : SplitSpan(span)) {
                const double years = (s.toYear - s.fromYear + 1) / 1000.0;
                const StretchFunction compute = subject.compute;
                tasks.push_back(
                    {caption,
                     subject.name + " " + std::to_string(s.fromYear) + ".." + std::to_string(s.toYear),
                     subject.weight * years, [compute, s](const SweSession& swe) {
                         TaskOutput out;
                         compute(swe, s, out);
                         return out;
                     }});
            }
        }
        return tasks;
    };
    return TableJob{std::move(tables), plan};
}

}  // namespace

JobList PlanetJobs() {
    std::vector<Subject> inner, outer, apsides, pairs;
    // The weights are CPU seconds per 1000 years, measured with bench/generator/task_costs: the
    // progress display is only as truthful as they are proportional to the work.
    struct Weighted {
        int code;
        double weight;
    };
    for (const auto [code, weight] : {Weighted{0, 3.54}, Weighted{1, 0.73}}) {
        // Table_00 and Table_01 share the conjunctions: one task fills both.
        inner.push_back(
            {Body(code).name, weight, [code](const SweSession& swe, const Stretch& s, TaskOutput& out) {
                 ComputeInnerPlanet(swe, code, s.jdFrom, s.jdTo, true, true, out);
             }});
    }
    for (const auto [code, weight] :
         {Weighted{3, 0.48}, Weighted{4, 0.68}, Weighted{5, 0.75}, Weighted{6, 0.71}, Weighted{7, 0.69}}) {
        outer.push_back(
            {Body(code).name, weight, [code](const SweSession& swe, const Stretch& s, TaskOutput& out) {
                 ComputeOuterPlanet(swe, code, s.jdFrom, s.jdTo, true, true, out);
             }});
    }
    for (const auto [code, weight] :
         {Weighted{0, 1.37}, Weighted{1, 0.61}, Weighted{13, 0.4}, Weighted{3, 0.23}, Weighted{4, 0.06},
          Weighted{5, 0.03}, Weighted{6, 0.17}, Weighted{7, 0.23}}) {
        apsides.push_back(
            {Body(code).name, weight, [code](const SweSession& swe, const Stretch& s, TaskOutput& out) {
                 ComputeApsides(swe, code, s.jdFrom, s.jdTo, out);
             }});
    }
    struct Pair {
        int a, b;
        double weight;
    };
    constexpr Pair kPairs[] = {{0, 1, 0.82}, {0, 3, 0.58}, {0, 4, 0.64}, {0, 5, 0.59}, {1, 3, 0.33},
                               {1, 4, 0.35}, {1, 5, 0.29}, {3, 4, 0.19}, {3, 5, 0.2},  {4, 5, 0.08}};
    for (const auto [a, b, weight] : kPairs) {
        pairs.push_back({std::string(Body(a).name) + "-" + Body(b).name, weight,
                         [a, b](const SweSession& swe, const Stretch& s, TaskOutput& out) {
                             ComputePairConjunctions(swe, a, b, s.jdFrom, s.jdTo, out);
                         }});
    }
    const Subject sun{"Sun", 0.2, [](const SweSession& swe, const Stretch& s, TaskOutput& out) {
                          ComputeSeasons(swe, s.fromYear, s.toYear, out);
                      }};
    const Subject moon{"Moon", 1.54, [](const SweSession& swe, const Stretch& s, TaskOutput& out) {
                           ComputeMoonPhases(swe, s.jdFrom, s.jdTo, out);
                       }};

    JobList list;
    list.jobs.push_back(SubjectJob({0, 1}, "Table_00, Table_01", inner));
    list.jobs.push_back(SubjectJob({2, 3}, "Table_02, Table_03", outer));
    list.jobs.push_back(SubjectJob({4}, "Table_04", apsides));
    list.jobs.push_back(SubjectJob({5}, "Table_05", {sun}));
    list.jobs.push_back(SubjectJob({6}, "Table_06", {moon}));
    list.jobs.push_back(SubjectJob({7}, "Table_07", pairs));
    return list;
}

}  // namespace corvane::generator
