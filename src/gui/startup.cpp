#include "gui/startup.hpp"

#include <QApplication>
#include <QLocale>

#include "gui/dialog_seam.hpp"
#include "gui/main_form.hpp"
#include "gui/program_icons.hpp"
#include "gui/splash_about.hpp"
#include "timecore/error.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane::gui {

TTablesProgram::~TTablesProgram() = default;

QString InsufficientPrivilegesMessage(const std::string& installationDir) {
    return QStringLiteral(
               "Corvane Astronomical Tables has insufficient privileges to access the installation "
               "directory (") +
           QString::fromStdString(installationDir) +
           QStringLiteral(
               ") or one of it's sub-directories. Permission to read, write, create, and remove "
               "files is required. The program can not continue.\n\n"
               "Log on as administrator or contact your system administrator.");
}

std::unique_ptr<TTablesProgram> StartTablesProgram(const std::filesystem::path& programFile,
                                                   const QStringList& arguments) {
    // Before anything is written: a write beyond the file size limit fails with "File too large"
    // and is reported instead of killing the program, and SIGINT, SIGTERM and SIGHUP remove the
    // temporary files of the replacements under way before the program ends.
    RemoveUnfinishedFilesOnSignals();
    QApplication::setApplicationName(kApplicationTitle);
    // No display name: Qt would append it to every window title. The desktop finds the program's
    // name and icon through its desktop entry instead.
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane-qel"));
    QApplication::setWindowIcon(ProgramIcon());
    // Numbers in every text the program shows or reads use "." and no digit grouping.
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(numbers);

    auto program = std::make_unique<TTablesProgram>();
    std::vector<std::string> rest;
    for (const QString& a : arguments) rest.push_back(a.toStdString());
    try {
        program->Paths.PortableDir = TakePortableOption(rest);
        // The converter that qel starts for a release-1 document keeps its folders there too.
        if (!program->Paths.PortableDir.empty())
            qputenv(kPortableDirVariable.data(), QByteArray::fromStdString(program->Paths.PortableDir));
    } catch (const Error& e) {
        DialogSeam::Message(nullptr, QString::fromStdString(e.what()), QMessageBox::Critical);
        return nullptr;
    }
    SetupInstallationPaths(program->Paths, programFile, program->Lookup);

    TSplashScreen splash(programFile);
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    if (!program->Paths.InstallationAccessible) {
        const TInstallationPaths& paths = program->Paths;
        DialogSeam::Message(nullptr,
                            InsufficientPrivilegesMessage(paths.FailedFolder.empty() ? paths.InstallationDir
                                                                                     : paths.FailedFolder),
                            QMessageBox::Critical);
        return nullptr;
    }
    program->DeltaT->LoadBuiltInDeltaT(program->Paths.DataDir);
    const std::optional<QString> startArgument =
        rest.empty() ? std::nullopt : std::optional<QString>(QString::fromStdString(rest.front()));
    program->MainForm = std::make_unique<TMainForm>(
        TApplicationObjects{program->Paths, *program->DeltaT, program->Lookup, programFile}, startArgument);
    if (!program->MainForm->DatabaseOpen()) return nullptr;
    return program;
}

}  // namespace corvane::gui
