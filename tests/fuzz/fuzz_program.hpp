#pragma once

// The tables program for the targets that reach its windows: started once per process, offscreen,
// in an installation folder of its own with the small event database of the tests and no
// companion.

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../documents/event_database_fixture.hpp"
#include "fuzz_support.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/main_form.hpp"
#include "gui/startup.hpp"

// Fontconfig keeps a few blocks of its own until the process ends, which the leak check at exit
// would take for ours. (Each target including this header is a program of its own.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace corvane::fuzz {

struct Program {
    Program() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QEL_ZR_OPEN_COMMAND", "");
        app = std::make_unique<QApplication>(argc, argv);
        gui::DialogSeam::SetUnattended(true);  // boxes are recorded and answered by default
        const std::filesystem::path dir = std::filesystem::path(Folder()) / "install";
        std::filesystem::create_directories(dir / "DeltaT");
        std::ofstream(dir / "DeltaT" / "JPL HORIZONS") << "1900.0 : -2.7\n2000.0 : 63.8\n2020.0 : 69.4\n";
        database = dir / "qel.mdb";
        test_support::BuildEventDatabase(database);
        program = gui::StartTablesProgram(dir / "qel", {});
        if (!program) std::abort();
        program->MainForm->show();
    }
    gui::TMainForm& Main() { return *program->MainForm; }

    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    std::filesystem::path database;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<gui::TablesProgram> program;
};

// Never destroyed: at exit Qt's own statics go first, and a QApplication outliving them crashes.
inline Program& TheProgram() {
    static Program* const program = new Program;
    return *program;
}

}  // namespace corvane::fuzz
