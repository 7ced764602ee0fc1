#include "generator/progress.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace corvane::generator {

std::string FormatDuration(double seconds) {
    const long s = std::lround(std::max(0.0, seconds));
    std::string sec = std::to_string(s % 60);
    if (sec.size() < 2) sec = "0" + sec;
    return std::to_string(s / 60) + ":" + sec;
}

namespace {

std::string OneDecimal(double v) {
    const long tenths = std::lround(v * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

ConsoleProgress::ConsoleProgress(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

void ConsoleProgress::ClearBar() {
    if (barShown_) {
        std::fputs("\r\033[K", out_);
        barShown_ = false;
    }
}

void ConsoleProgress::Update(const ProgressState& state) {
    last_ = state;
    if (!terminal_) return;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(std::lround(std::clamp(state.fraction, 0.0, 1.0) * kWidth));
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kWidth - filled), '-') + "] " +
                       std::to_string(std::lround(state.fraction * 100)) + "%  " + state.table + " " +
                       state.subject + "  events " + std::to_string(state.events) + "  time left " +
                       (state.secondsLeft < 0 ? std::string("?") : FormatDuration(state.secondsLeft));
    std::fputs(line.c_str(), out_);
    std::fputs("\033[K", out_);
    std::fflush(out_);
    barShown_ = true;
}

void ConsoleProgress::TableFinished(int table, std::size_t rows, double elapsed) {
    ClearBar();
    std::fprintf(out_, "%s: %zu rows (%s s)\n", TableName(table).c_str(), rows, OneDecimal(elapsed).c_str());
    std::fflush(out_);
    if (terminal_) Update(last_);
}

void ConsoleProgress::Finished(const ProgressState& state) {
    ClearBar();
    std::fprintf(out_, "%zu events in %s s\n", state.events, OneDecimal(state.elapsed).c_str());
    std::fflush(out_);
}

}  // namespace corvane::generator
