#pragma once

#include <filesystem>
#include <functional>

#include "documents/installation_paths.hpp"
#include "documents/window_placement.hpp"
#include "timecore/delta_t.hpp"

namespace corvane {
class TCompanionPort;
class Workspace;
}  // namespace corvane

namespace corvane::gui {

class TSendToZRDlg;
class TSendToZRShortDlg;
class SessionPrinter;

// The application objects the main window presents: installation folders, Delta T data and the
// companion lookup, owned by the program and shared by reference.
struct ApplicationObjects {
    TInstallationPaths& Paths;
    TDeltaTState& DeltaT;
    const TCompanionLookup& Lookup;
    std::filesystem::path ProgramFile;
};

// What a table window, and the chart and map windows opened from it, read from the program around
// them: the application objects (folders, whether the companion is there, Delta T), the workspace
// its exports go through, the session's printer, the companion's port and the two hand-over
// dialogs, and where the main window stands. The main window owns all of it and outlives the table
// windows. What the windows ask of the program (help, the other time scale, that a window was
// hidden) they say with signals, which the main window connects.
struct WindowContext {
    const ApplicationObjects& Objects;
    Workspace& Tables;
    SessionPrinter& Printer;
    TCompanionPort& CompanionPort;
    TSendToZRDlg& SendToZRDlg;
    TSendToZRShortDlg& SendToZRShortDlg;
    // The main window's frame on the screen, which no table window opens over.
    std::function<TScreenRect()> MainWindowFrame;
};

}  // namespace corvane::gui
