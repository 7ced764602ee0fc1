// libFuzzer target: a table configuration document opened by the tables program's main window and
// applied to its real table windows, offscreen: places, sizes, window states, visibility,
// selections, orders and rows, with the grids, headers and status bars following. Afterwards every
// window must stand at least partly on the screen and be no larger than it, and a document that
// loaded without a message must save and load again without one.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cstdint>
#include <cstdlib>

#include "fuzz_program.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/table_form.hpp"

namespace {

using namespace corvane;

// Every table window, shown or hidden, on the screen and no larger than it (the normal rectangle
// of a maximised or minimised one).
void CheckPlaces(gui::TMainForm& main) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (int n = 0; n < 10; ++n) {
        const gui::TableForm* w = main.Form(n);
        const QRect r = w->windowState() == Qt::WindowNoState ? w->geometry() : w->normalGeometry();
        if (r.width() > screen.width() || r.height() > screen.height() || !r.intersects(screen)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gui::TMainForm& main = fuzz::TheProgram().Main();
    const std::string input = fuzz::Folder() + "input.qlx";
    fuzz::WriteInput(input, data, size);
    gui::DialogSeam::Reset();
    main.LoadDocument(QString::fromStdString(input));
    QApplication::processEvents();
    CheckPlaces(main);
    if (!gui::DialogSeam::ShownTexts().isEmpty()) return 0;
    const std::string saved = fuzz::Folder() + "saved.qlx";
    main.SaveDocument(QString::fromStdString(saved));
    main.LoadDocument(QString::fromStdString(saved));
    QApplication::processEvents();
    CheckPlaces(main);
    if (!gui::DialogSeam::ShownTexts().isEmpty()) std::abort();
    return 0;
}
