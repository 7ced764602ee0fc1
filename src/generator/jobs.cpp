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

std::string Subject(const std::string& what, const Stretch& s) {
    return what + " " + std::to_string(s.fromYear) + ".." + std::to_string(s.toYear);
}

// Cost estimates per 1000 years (seconds on one core), for the time-left display only.
double Years(const Stretch& s) { return (s.toYear - s.fromYear + 1) / 1000.0; }

}  // namespace

JobList PlanetJobs() {
    JobList list;
    // Table_00 and Table_01 share the conjunctions: one job fills both.
    list.jobs.push_back({{0, 1}, [](const Span& span) {
                             std::vector<Task> tasks;
                             for (int code : {0, 1}) {
                                 for (const auto& s : SplitSpan(span)) {
                                     tasks.push_back({"Table_00, Table_01", Subject(Body(code).name, s),
                                                      (code == 0 ? 6.0 : 2.5) * Years(s),
                                                      [code, s](const SweSession& swe) {
                                                          TaskOutput out;
                                                          ComputeInnerPlanet(swe, code, s.jdFrom, s.jdTo, true, true, out);
                                                          return out;
                                                      }});
                                 }
                             }
                             return tasks;
                         }});
    list.jobs.push_back({{2, 3}, [](const Span& span) {
                             std::vector<Task> tasks;
                             for (int code : {3, 4, 5, 6, 7}) {
                                 for (const auto& s : SplitSpan(span)) {
                                     tasks.push_back({"Table_02, Table_03", Subject(Body(code).name, s), 1.4 * Years(s),
                                                      [code, s](const SweSession& swe) {
                                                          TaskOutput out;
                                                          ComputeOuterPlanet(swe, code, s.jdFrom, s.jdTo, true, true, out);
                                                          return out;
                                                      }});
                                 }
                             }
                             return tasks;
                         }});
    list.jobs.push_back({{4}, [](const Span& span) {
                             std::vector<Task> tasks;
                             for (int code : {0, 1, 13, 3, 4, 5, 6, 7}) {
                                 for (const auto& s : SplitSpan(span)) {
                                     tasks.push_back({"Table_04", Subject(Body(code).name, s),
                                                      (code == 0 ? 1.5 : 0.5) * Years(s),
                                                      [code, s](const SweSession& swe) {
                                                          TaskOutput out;
                                                          ComputeApsides(swe, code, s.jdFrom, s.jdTo, out);
                                                          return out;
                                                      }});
                                 }
                             }
                             return tasks;
                         }});
    list.jobs.push_back({{5}, [](const Span& span) {
                             std::vector<Task> tasks;
                             for (const auto& s : SplitSpan(span)) {
                                 tasks.push_back({"Table_05", Subject("Sun", s), 0.3 * Years(s),
                                                  [s](const SweSession& swe) {
                                                      TaskOutput out;
                                                      ComputeSeasons(swe, s.fromYear, s.toYear, out);
                                                      return out;
                                                  }});
                             }
                             return tasks;
                         }});
    list.jobs.push_back({{6}, [](const Span& span) {
                             std::vector<Task> tasks;
                             for (const auto& s : SplitSpan(span)) {
                                 tasks.push_back({"Table_06", Subject("Moon", s), 3.0 * Years(s),
                                                  [s](const SweSession& swe) {
                                                      TaskOutput out;
                                                      ComputeMoonPhases(swe, s.jdFrom, s.jdTo, out);
                                                      return out;
                                                  }});
                             }
                             return tasks;
                         }});
    list.jobs.push_back({{7}, [](const Span& span) {
                             std::vector<Task> tasks;
                             constexpr int kPairs[10][2] = {{0, 1}, {0, 3}, {0, 4}, {0, 5}, {1, 3},
                                                            {1, 4}, {1, 5}, {3, 4}, {3, 5}, {4, 5}};
                             for (const auto& pair : kPairs) {
                                 const int a = pair[0], b = pair[1];
                                 for (const auto& s : SplitSpan(span)) {
                                     tasks.push_back({"Table_07",
                                                      Subject(std::string(Body(a).name) + "-" + Body(b).name, s),
                                                      0.9 * Years(s), [a, b, s](const SweSession& swe) {
                                                          TaskOutput out;
                                                          ComputePairConjunctions(swe, a, b, s.jdFrom, s.jdTo, out);
                                                          return out;
                                                      }});
                                 }
                             }
                             return tasks;
                         }});
    return list;
}

}  // namespace corvane::generator
