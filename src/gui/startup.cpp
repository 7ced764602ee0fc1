#include "gui/startup.hpp"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QSettings>

#include <cerrno>

#include "gui/dialog_seam.hpp"
#include "gui/help_window.hpp"
#include "gui/main_form.hpp"
#include "gui/program_icons.hpp"
#include "gui/splash_about.hpp"
#include "timecore/error.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane::gui {

TablesProgram::~TablesProgram() = default;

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

QString CannotWriteMessage(const std::string& folder, int error) {
    // Missing rights (or no reason known) are the privileges message; anything else is no question
    // of rights and is named as the system names it.
    // A name taken by a file where the folder belongs is no system failure either.
    if (error == 0 || IsPermissionError(error) || error == EEXIST || error == ENOTDIR)
        return InsufficientPrivilegesMessage(folder);
    return QStringLiteral("Corvane Astronomical Tables cannot write to the folder ") +
           QFile::decodeName(QByteArray::fromStdString(folder)) + QStringLiteral(": ") +
           QString::fromStdString(SystemErrorText(error)) +
           QStringLiteral(". The program can not continue.");
}

std::unique_ptr<TablesProgram> StartTablesProgram(const std::filesystem::path& programFile,
                                                   const std::vector<std::string>& arguments) {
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

    auto program = std::make_unique<TablesProgram>();
    std::vector<std::string> rest = arguments;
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
        const std::string& folder = paths.FailedFolder.empty() ? paths.InstallationDir : paths.FailedFolder;
        DialogSeam::Message(nullptr, CannotWriteMessage(folder, paths.FailedError), QMessageBox::Critical);
        return nullptr;
    }
    // Qt's file dialog keeps its history, places and view in the settings of the user scope (by
    // default ~/.config/QtProject.conf): the program's own settings folder holds them instead.
    const QString settingsFolder = QFile::decodeName(QByteArray::fromStdString(program->Paths.ConfigDir));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder);
    program->DeltaT->LoadBuiltInDeltaT(program->Paths.DataDir);
    const std::optional<std::string> startArgument =
        rest.empty() ? std::nullopt : std::optional<std::string>(rest.front());
    program->MainForm = std::make_unique<TMainForm>(
        ApplicationObjects{program->Paths, *program->DeltaT, program->Lookup, programFile}, startArgument);
    if (!program->MainForm->DatabaseOpen()) return nullptr;
    // F1 in any window or dialog opens its topic through the main window; once it is gone, nothing.
    SetHelpHandler([main = QPointer<TMainForm>(program->MainForm.get())](const QString& keyword) {
        if (main) main->HTMLHelpKeyword(keyword);
    });
    return program;
}

}  // namespace corvane::gui
