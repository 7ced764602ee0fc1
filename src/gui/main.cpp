// qel: the tables program.
#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "documents/installation_paths.hpp"
#include "gui/main_form.hpp"
#include "gui/startup.hpp"
#include "qtstart/needs_display.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: qel [--portable DIR] [DOCUMENT]\n"
    "       qel --help | --version\n"
    "\n"
    "The tables program of Corvane Astronomical Tables. It opens DOCUMENT (a .qlx table document,\n"
    "or a legacy .qel document, which is converted first; a bare name is looked for in the\n"
    "documents folder) or, without it, the arrangement of the last session (qel.ini).\n"
    "\n"
    "Where its files are: when the program's folder holds its data (qel.mdb, deltaT.dat) and can\n"
    "be written, everything stays in that folder (portable). Otherwise the data are read from the\n"
    "installation (<prefix>/share/corvane-tables/) and what the user writes goes to\n"
    "$XDG_CONFIG_HOME/corvane-tables/ (qel.cf, qel.ini), $XDG_DATA_HOME/corvane-tables/\n"
    "(Documents/, the user's own Delta T files in DeltaT/) and $XDG_CACHE_HOME/corvane-tables/\n"
    "(Temporary/).\n"
    "\n"
    "  --portable DIR  keep settings, documents and working folders in DIR (also: environment\n"
    "                  variable QEL_PORTABLE_DIR)\n"
    "  --help          show this text and end\n"
    "  --version       show the version and end\n";

// --help and --version are answered before Qt starts, so they work without a display.
bool AnsweredOnTheCommandLine(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("qel %s\n", QEL_VERSION);
        return true;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnsweredOnTheCommandLine(argc, argv)) return 0;
    std::optional<corvane::qtstart::TNeedsDisplay> needsDisplay(
        std::in_place, "qel",
        "the tables program shows windows and needs a graphical session (DISPLAY or WAYLAND_DISPLAY).");
    QApplication app(argc, argv);  // takes out the Qt options; the rest are ours
    needsDisplay.reset();
    // The arguments as given: QApplication::arguments() would replace bytes of a file name that are
    // not valid in the locale's encoding, and the file would not be found.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto program = corvane::gui::StartTablesProgram(corvane::RunningProgramFile(), arguments);
    if (!program) return 1;
    program->MainForm->show();
    // The keyboard goes to the main window at start, so Alt+1..Alt+0 open the tables at once
    // (a tool window is not given the focus by every window manager).
    program->MainForm->activateWindow();
    return QApplication::exec();
}
