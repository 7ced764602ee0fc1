#pragma once

#include <cstdio>

#include "generator/pipeline.hpp"

namespace corvane::generator {

// On a terminal: one bar line redrawn in place (table, events found, time left), with a line per
// finished table above it. Elsewhere (a log, a pipe): only the line per finished table.
class ConsoleProgress : public ProgressSink {
  public:
    ConsoleProgress(std::FILE* out, bool terminal);
    void Update(const ProgressState& state) override;
    void TableFinished(int table, std::size_t rows, double elapsed) override;
    void Finished(const ProgressState& state) override;

  private:
    void ClearBar();
    std::FILE* out_;
    bool terminal_;
    bool barShown_ = false;
    ProgressState last_;
};

// "1:05" for 65 seconds.
std::string FormatDuration(double seconds);

}  // namespace corvane::generator
