// zrx: converts legacy ephemeris documents, templates and release-1 table configurations.
// Usage: zrx [INPUT-FILE OUTPUT-FOLDER]

#include "converter/converter_window.hpp"
#include "legacy/converter_batch.hpp"

#include <QApplication>
#include <QFile>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // takes out the Qt options; the rest are ours
    QApplication::setApplicationName(QString::fromLatin1(corvane::converter::kApplicationTitle));
    const corvane::legacy::TZRPaths paths = corvane::legacy::SetUpZRPaths(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    corvane::converter::TMainForm form(paths, arguments);
    form.show();
    return QApplication::exec();
}
