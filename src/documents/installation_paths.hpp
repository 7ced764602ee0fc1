#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// The installation folders and the companion location (module QELPaths). Folder values end with the
// platform separator. One object, owned by the application and passed by reference.
struct TInstallationPaths {
    std::string InstallationDir;         // folder of the running program
    std::string TemporaryDir;            // InstallationDir + "Temporary/"
    std::string DocumentsDir;            // InstallationDir + "Documents/"
    std::string TemplatesDir;            // InstallationDir + "Templates/"
    std::string DeltaTDir;               // InstallationDir + "DeltaT/"
    std::string ZRInstallationDir;       // folder of the companion program, or empty
    std::string ZRTemporaryDir;          // ZRInstallationDir + "Temporary/", or empty
    bool ZRAvailable = false;            // the companion was found in a usable version
    bool InstallationAccessible = true;  // cleared by any failed folder creation or write test
};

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
// deletes the file. The result is whether the deletion succeeded; any I/O error gives false.
bool CanWriteToDirectory(const std::string& folder);

// The companion folder found through the lookup: the open command without double quotes, cut after
// its last separator, when that folder exists (with a final separator); otherwise empty.
std::string DetectZRInstallation(const TCompanionLookup& lookup);

// zrNotFound for an empty folder or one without the program file; zrTooOld below version 4.0.0 (the
// build number is ignored, a file without version resource counts as too old); zrFound otherwise.
ZRCheckResult CheckZRInstallation(std::string folder);

// Computes every value of `paths` for a program started from `programFile`: folders, their
// creation in the order Documents, DeltaT, Temporary, Templates, the companion lookup and the
// write tests, as the program does once at start-up and again when the settings ask for automatic
// detection.
void SetupInstallationPaths(TInstallationPaths& paths, const std::filesystem::path& programFile,
                            const TCompanionLookup& lookup);

// The full path of the running program.
std::filesystem::path RunningProgramFile();

}  // namespace corvane
