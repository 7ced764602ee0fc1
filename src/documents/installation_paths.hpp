#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The installation folders and the companion location (module QELPaths). Folder values end with the
// platform separator. One object, owned by the application and passed by reference; it alone knows
// which of the two modes is in force:
// - portable: the program's folder holds the data and can be written (a build's bin/ folder, a copy
//   of it), or a folder was named explicitly; everything the user writes stays in that folder;
// - installed: the program's folder is not writable (a package under /usr, shared by several
//   users); the data are read from the installation and what a user writes goes to the XDG folders
//   $XDG_CONFIG_HOME/corvane-tables/ (qel.cf, qel.ini), $XDG_DATA_HOME/corvane-tables/ (Documents/,
//   the user's own Delta T files) and $XDG_CACHE_HOME/corvane-tables/ (Temporary/).
struct TInstallationPaths {
    std::string InstallationDir;         // portable: the program's (or the named) folder; installed:
                                         // the user's data folder $XDG_DATA_HOME/corvane-tables/
    std::string TemporaryDir;            // InstallationDir + "Temporary/"; installed: in the cache folder
    std::string DocumentsDir;            // InstallationDir + "Documents/"
    std::string TemplatesDir;            // DataDir + "Templates/" (read only)
    std::string DeltaTDir;               // InstallationDir + "DeltaT/": the user's Delta T files
    std::string ZRInstallationDir;       // folder of the companion program, or empty
    std::string ZRTemporaryDir;          // ZRInstallationDir + "Temporary/", or empty
    bool ZRAvailable = false;            // the companion was found in a usable version
    bool InstallationAccessible = true;  // cleared by any failed folder creation or write test

    // Input: a folder named with --portable or QEL_PORTABLE_DIR, or empty. It is kept, so that a
    // repeated set-up keeps the choice.
    std::string PortableDir;
    bool Portable = true;             // which mode the set-up chose
    std::string ProgramDir;           // folder of the running program (the converter lies beside it)
    std::string DataDir;              // read-only data: database, deltaT.dat, help, templates, examples
    std::string ConfigDir;            // qel.cf and qel.ini
    std::string InstalledDeltaTDir;   // the installation's Delta T files when they lie apart from
                                      // DeltaTDir, else empty
    std::string ExamplesDir;          // DataDir + "Documents/": the example documents
    std::string FailedFolder;         // the first folder that could not be created or written
    int FailedError = 0;              // the system's error number of that failure (0: not known)
    std::string ZRUnavailableReason;  // why a companion that was found cannot take documents
};

// The environment variable that names a folder for portable mode, like --portable DIR.
inline constexpr std::string_view kPortableDirVariable = "QEL_PORTABLE_DIR";

// Takes "--portable DIR" (or "--portable=DIR") out of `arguments` and returns DIR; without it, the
// value of QEL_PORTABLE_DIR (empty when unset). Throws Error when "--portable" has no folder.
std::string TakePortableOption(std::vector<std::string>& arguments);

// The read-only data folder of a program in `programDir` (ending with the separator); see
// InstalledDataDir.
std::string FindDataDir(const std::string& programDir);

// The full path of a Delta T file named in a document: the user's file of that name, else the
// installation's one, else the name in the user's folder (whose loading then reports it missing).
std::string DeltaTFilePath(const TInstallationPaths& paths, const std::string& name);

// Result of checking a candidate companion folder.
enum ZRCheckResult { zrFound = 0, zrTooOld = 1, zrNotFound = 2 };

// The companion program file in its folder (a Windows program; only its version resource is read).
inline constexpr std::string_view ZRProgramFileName = "zr.exe";

// Where the companion's document type says it opens its documents: the open command text, or empty.
// The system's desktop registry is one source; tests put a fixed command in its place.
class TCompanionLookup {
  public:
    virtual ~TCompanionLookup() = default;
    virtual std::string OpenCommand() const = 0;
};

// The desktop's registration: the environment variable QEL_ZR_OPEN_COMMAND, when set, is the open
// command (set but empty means "not registered"); otherwise the Exec line of the desktop entry that
// the freedesktop MIME associations name for the companion's document type.
class TDesktopCompanionLookup : public TCompanionLookup {
  public:
    static constexpr std::string_view kOverrideVariable = "QEL_ZR_OPEN_COMMAND";
    static constexpr std::string_view kDocumentMimeType = "application/x-corvane-zrx";
    std::string OpenCommand() const override;
};

// Trims blanks at both ends; a non-empty result that does not end in the separator gets one.
void AddTrailingBackslash(std::string& path);

// The write test: creates "tmp~.dat" in the folder, writes a 32-byte record, reads it back and
// deletes the file. The result is whether the deletion succeeded; any I/O error gives false, with
// the system's error number in `error` when it is given (0 when there was none to give).
bool CanWriteToDirectory(const std::string& folder, int* error = nullptr);

// Whether an error number of a failed write means missing rights (as opposed to a full disk, a
// file size limit or a failing device).
bool IsPermissionError(int error);

// The companion folder found through the lookup: the open command without double quotes, cut after
// its last separator, when that folder exists (with a final separator); otherwise empty.
std::string DetectZRInstallation(const TCompanionLookup& lookup);

// zrNotFound for an empty folder or one without the program file; zrTooOld below version 4.0.0 (the
// build number is ignored, a file without version resource counts as too old); zrFound otherwise.
ZRCheckResult CheckZRInstallation(std::string folder);

// Computes every value of `paths` for a program started from `programFile`: the mode, the folders,
// their creation (portable: Documents, DeltaT, Temporary, Templates in the program's folder;
// installed: the configuration, data and cache folders; after the first failure nothing more), the
// examples copied into a Documents folder made now apart from the installation, the companion
// lookup and the write tests of the folders written, as the program does once at start-up and again
// when the settings ask for automatic detection. A companion whose Temporary folder cannot be made
// or written is only unavailable (with its reason); it does not make the installation inaccessible.
void SetupInstallationPaths(TInstallationPaths& paths, const std::filesystem::path& programFile,
                            const TCompanionLookup& lookup);

// Makes the companion in `folder` (ending with the separator) the one that takes documents: its
// Temporary folder is created when missing and write-tested. True when it can be used; otherwise
// ZRAvailable is false and ZRUnavailableReason says why (the program goes on without it).
bool UseZRFolder(TInstallationPaths& paths, const std::string& folder);

// Why the companion in `folder` could not take documents, without changing anything: its Temporary
// folder exists and cannot be written, or is missing and cannot be made there. Empty when it can.
std::string ZRTemporaryProblem(const std::string& folder);

// The full path of the running program.
std::filesystem::path RunningProgramFile();

}  // namespace corvane
