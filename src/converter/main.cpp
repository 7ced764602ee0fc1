// zrx: converts legacy ephemeris documents, templates and release-1 table configurations.
// Usage: zrx [INPUT-FILE OUTPUT-FOLDER], zrx --help, zrx --version

#include "converter/converter_window.hpp"
#include "legacy/converter_batch.hpp"
#include "qtstart/needs_display.hpp"
#include "timecore/file_replacement.hpp"

#include <QApplication>
#include <QFile>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kHelp =
    "Usage: zrx [--portable DIR] [INPUT-FILE OUTPUT-FOLDER]\n"
    "\n"
    "Converts documents of older releases into the current XML formats: ephemeris documents and\n"
    "templates (.zr, .zrt) into .zrx and .zrtx, release-1 table configurations (.qel) into .qlx.\n"
    "The input files are only read, never changed.\n"
    "\n"
    "Without arguments the converter window opens. With an existing input file and an output\n"
    "folder that exists, the file is converted without questions (command-line mode): the report\n"
    "line goes to standard output, an error to standard error, and the program ends by itself with\n"
    "status 0 when the file was converted and 1 otherwise. Other arguments open the window.\n"
    "Without a display (no DISPLAY or WAYLAND_DISPLAY) command-line mode runs offscreen.\n"
    "\n"
    "Its working folders (Documents/, Temporary/ and the others) lie beside the program when that\n"
    "folder holds the program's data and can be written; otherwise under $XDG_DATA_HOME and\n"
    "$XDG_CACHE_HOME in corvane-tables/.\n"
    "\n"
    "  --portable DIR  keep the working folders in DIR (also: environment variable QEL_PORTABLE_DIR)\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n";

// Command-line mode needs no screen: without a display it runs on the offscreen platform rather
// than failing to start.
void RunOffscreenWithoutDisplay(const std::vector<std::string>& arguments) {
    if (!corvane::legacy::ReadConverterArguments(arguments).AutoRun) return;
    if (std::getenv("QT_QPA_PLATFORM") != nullptr || std::getenv("DISPLAY") != nullptr ||
        std::getenv("WAYLAND_DISPLAY") != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// "--portable DIR" (or "--portable=DIR") is taken out of the arguments; without it the environment
// variable QEL_PORTABLE_DIR names the folder. False (with a message) when the folder is missing.
bool TakePortableOption(std::vector<std::string>& arguments, std::string& dir) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::size_t taken = 0;
        if (a == "--portable") {
            if (i + 1 < arguments.size()) dir = arguments[i + 1];
            taken = 2;
        } else if (a.starts_with("--portable=")) {
            dir = a.substr(11);
            taken = 1;
        } else {
            continue;
        }
        if (dir.empty()) {
            std::cerr << "zrx: --portable needs a folder: --portable DIR\n";
            return false;
        }
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i + taken));
        return true;
    }
    if (const char* env = std::getenv("QEL_PORTABLE_DIR")) dir = env;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kHelp;
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "zrx " << QEL_VERSION << '\n';
        return 0;
    }
    // A write beyond the file size limit fails with "File too large" and is reported; SIGINT,
    // SIGTERM and SIGHUP remove an unfinished output file before the program ends.
    corvane::RemoveUnfinishedFilesOnSignals();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string portableDir;
    if (!TakePortableOption(arguments, portableDir)) return 2;
    RunOffscreenWithoutDisplay(arguments);
    std::optional<corvane::qtstart::TNeedsDisplay> needsDisplay(
        std::in_place, "zrx",
        "the converter window needs a graphical session (DISPLAY or WAYLAND_DISPLAY); with an input "
        "file and an output folder it runs without one.");
    QApplication app(argc, argv);  // takes out the Qt options; the rest are ours
    needsDisplay.reset();
    QApplication::setApplicationName(QString::fromLatin1(corvane::converter::kApplicationTitle));
    const corvane::legacy::TZRPaths paths = corvane::legacy::SetUpZRPaths(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), portableDir);
    corvane::converter::TMainForm form(paths, arguments);
    form.show();
    const int status = QApplication::exec();
    return status != 0 ? status : form.ExitStatus();
}
