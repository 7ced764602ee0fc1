#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/installation_paths.hpp"
#include "timecore/delta_t.hpp"

namespace corvane::gui {

class TMainForm;

// What the running tables program owns: the installation folders, the Delta T data, the companion
// lookup and the main window (which owns the workspace and the ten table windows).
struct TablesProgram {
    TInstallationPaths Paths;
    std::unique_ptr<TDeltaTState> DeltaT = std::make_unique<TDeltaTState>();
    TDesktopCompanionLookup Lookup;
    std::unique_ptr<TMainForm> MainForm;
    ~TablesProgram();
};

// The start-up of the tables program started as `programFile` with `arguments` (without the program
// name and Qt's options, as the bytes given, which need not be valid UTF-8): the handling of signals
// that would end it in the middle of a write (see RemoveUnfinishedFilesOnSignals), the installation
// folders and their write test, the splash window, the Delta T data, the main window with
// settings, database, ten hidden table windows and the start document. Returns nothing when the
// program must end at once; the reason (privileges, database) has been shown.
std::unique_ptr<TablesProgram> StartTablesProgram(const std::filesystem::path& programFile,
                                                   const std::vector<std::string>& arguments);

// The privileges message for an installation folder that cannot be written.
QString InsufficientPrivilegesMessage(const std::string& installationDir);
// What the start says when a folder it must write cannot be written: the privileges message when
// rights are missing (or the reason is not known), otherwise the folder and the system's reason
// (a full disk: "No space left on device").
QString CannotWriteMessage(const std::string& folder, int error);

}  // namespace corvane::gui
