#pragma once

#include <functional>
#include <string>
#include <vector>

#include "generator/rows.hpp"
#include "generator/swe_session.hpp"

namespace corvane::generator {

class DatabaseWriter;

// The span of a run: events whose TD instant lies from 1 January of fromYear, 0h, to the end
// of toYear.
struct Span {
    int fromYear = -2999;
    int toYear = 3000;
};

// One unit of work for a worker thread: a table job for one body (or pair) and one stretch of
// time. Tasks are independent; their outputs are written in the order of the task list, so the
// database does not depend on which thread ran what.
struct Task {
    std::string table;    // caption for the progress display, e.g. "Table_00"
    std::string subject;  // e.g. "Mercury -2999..-2000"
    double weight = 1;    // estimated cost, for the time-left estimate
    std::function<TaskOutput(const SweSession&)> run;
    // A task that waits for the result of an earlier one is planned after all others, so that no
    // worker sits waiting while other tasks are ready.
    bool waitsForEarlier = false;
};

// A job fills one or more tables; it plans its tasks for a span.
struct TableJob {
    std::vector<int> tables;
    std::function<std::vector<Task>(const Span&)> plan;
};

// Work that needs finished tables (for example columns of one table taken from others); runs on
// the writer's connection after all rows are in.
struct PostPass {
    std::string label;
    std::vector<int> tables;  // runs when any of these tables is being computed
    std::function<void(DatabaseWriter&)> run;
};

struct JobList {
    std::vector<TableJob> jobs;
    std::vector<PostPass> postPasses;
};

// Jobs for tables 00 to 07 (the Sun, the Moon and the planets).
JobList PlanetJobs();

// Splits [JanuaryFirst(from), JanuaryFirst(to + 1)) into stretches of at most 1000 years; the
// stretches are fixed by the span alone, never by the number of threads.
struct Stretch {
    int fromYear;
    int toYear;
    double jdFrom;
    double jdTo;
};
std::vector<Stretch> SplitSpan(const Span& span, int yearsPerStretch = 1000);

}  // namespace corvane::generator
