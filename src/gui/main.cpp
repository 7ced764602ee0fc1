// qel: the tables program.
#include <QApplication>
#include <QFile>

#include "documents/installation_paths.hpp"
#include "gui/main_form.hpp"
#include "gui/startup.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // takes out the Qt options; the rest are ours
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    auto program = corvane::gui::StartTablesProgram(corvane::RunningProgramFile(), arguments);
    if (!program) return 1;
    program->MainForm->show();
    return QApplication::exec();
}
