#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "generator/jobs.hpp"
#include "generator/schema.hpp"

namespace corvane::generator {

// What the progress display is told while the database is built.
struct ProgressState {
    std::string table;        // table being computed, e.g. "Table_06"
    std::string subject;      // body and years of that task
    std::size_t events = 0;   // rows written so far
    double fraction = 0;      // share of the estimated work done, 0..1
    double elapsed = 0;       // seconds
    double secondsLeft = -1;  // negative while unknown
};

class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void Update(const ProgressState& state) = 0;
    virtual void TableFinished(int table, std::size_t rows, double elapsed) = 0;
    virtual void Finished(const ProgressState& state) = 0;
};

struct RunSettings {
    Span span;
    std::vector<int> tables;  // tables to compute; the others stay empty
    int jobs = 2;             // worker threads
    std::string epheDir;
};

struct RunSummary {
    std::array<std::size_t, kTableCount> rows{};
    double wallSeconds = 0;
};

// The tables that a job list can compute, ascending.
std::vector<int> KnownTables(const JobList& jobs);

// Computes the selected tables with `jobs` worker threads and writes every row through the one
// writer, in the fixed order of the task list, then runs the post-passes. The writer is not
// committed here.
RunSummary Generate(const JobList& jobs, const RunSettings& settings, DatabaseWriter& writer,
                    ProgressSink* progress);

// The same computation in memory on the calling thread (for tests): rows per table.
std::array<std::vector<Row>, kTableCount> ComputeRows(const JobList& jobs, const Span& span,
                                                      const std::vector<int>& tables, const SweSession& swe);

}  // namespace corvane::generator
