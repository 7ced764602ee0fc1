#pragma once

namespace corvane::qtstart {

// Qt ends a window program with abort() (status 134) when no display can be opened. While one of
// these lives (around the QApplication constructor), that fatal message instead prints
// "<program>: no display could be opened: <reason>" and Qt's own first line in brackets on
// standard error and ends the program with status 1. Other messages go on to Qt's handler.
class TNeedsDisplay {
  public:
    // Both texts must outlive the object (string literals).
    TNeedsDisplay(const char* program, const char* reason);
    ~TNeedsDisplay();
    TNeedsDisplay(const TNeedsDisplay&) = delete;
    TNeedsDisplay& operator=(const TNeedsDisplay&) = delete;
};

}  // namespace corvane::qtstart
