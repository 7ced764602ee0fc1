#include "legacy/converter_batch.hpp"

#include <unistd.h>

#include <filesystem>

#include "timecore/user_folders.hpp"

namespace corvane::legacy {
namespace {

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::string WithSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

TZRPaths SetUpZRPaths(const std::string& ProgramDir, const std::string& PortableDir) {
    TZRPaths paths;
    const std::string programDir = WithSeparator(ProgramDir);
    bool installed = false;
    if (!PortableDir.empty()) {
        std::error_code ec;
        paths.InstallationDir =
            WithSeparator(std::filesystem::absolute(PortableDir, ec).lexically_normal().string());
        std::filesystem::create_directories(paths.InstallationDir, ec);
    } else if (InstalledDataDir(programDir) == programDir && ::access(programDir.c_str(), W_OK | X_OK) == 0) {
        paths.InstallationDir = programDir;
    } else {
        installed = true;
        paths.InstallationDir = XdgUserFolder(TUserFolder::Data);
        std::error_code ec;
        std::filesystem::create_directories(paths.InstallationDir, ec);
    }
    paths.DocumentsDir = paths.InstallationDir + "Documents/";
    if (installed) {
        const std::string cache = XdgUserFolder(TUserFolder::Cache);
        std::error_code ec;
        std::filesystem::create_directories(cache, ec);
        paths.TemporaryDir = cache + "Temporary/";
    } else {
        paths.TemporaryDir = paths.InstallationDir + "Temporary/";
    }
    const std::string folders[] = {
        paths.DocumentsDir,
        paths.DocumentsDir + "Scripts/",
        paths.DocumentsDir + "Export/",
        paths.DocumentsDir + "Templates/",
        paths.TemporaryDir,
        paths.InstallationDir + "DeltaT/",
        paths.InstallationDir + "Data Files/",
        paths.InstallationDir + "Layouts/",
    };
    for (const std::string& folder : folders) {
        if (IsFolder(folder)) continue;
        std::error_code ec;
        if (!std::filesystem::create_directory(folder, ec)) break;
    }
    return paths;
}

TCommandLineRun ReadConverterArguments(const std::vector<std::string>& Arguments) {
    TCommandLineRun run;
    if (Arguments.size() < 2) return run;
    run.HasArguments = true;
    run.Input = Arguments[0];
    run.Output = Arguments[1];
    const std::size_t slash = run.Output.find_last_of('/');
    const std::string folderPart =
        slash == std::string::npos ? std::string() : run.Output.substr(0, slash + 1);
    std::error_code ec;
    run.AutoRun = std::filesystem::exists(run.Input, ec) && !folderPart.empty() && IsFolder(folderPart);
    return run;
}

TInputKind InputKind(const std::string& Path) {
    const std::string ext = LowerExtension(Path);
    if (ext == ".zr" || ext == ".zrt") return TInputKind::Ephemeris;
    if (ext == ".qel") return TInputKind::TableConfiguration;
    return TInputKind::Other;
}

bool AcceptDroppedFile(const std::string& Path) {
    return InputKind(Path) != TInputKind::Other;
}

std::string CutDroppedPath(const std::string& Path) {
    // 1024 characters, not bytes: a UTF-8 sequence is never split.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < Path.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(Path[i]) & 0xC0u) == 0x80u;
        if (!continuation && characters++ == 1024) return Path.substr(0, i);
    }
    return Path;
}

bool RunConversionBatch(const std::vector<std::string>& InputLines, const std::string& OutputFolderText,
                        const std::string& TemporaryDir, const std::function<std::string()>& NowText,
                        const std::function<void(const std::string&)>& AddReport) {
    // An empty field would become the root folder once the separator is appended.
    const std::string folder = OutputFolderText.empty() ? std::string() : WithSeparator(OutputFolderText);
    if (folder.empty() || !IsFolder(folder)) {
        AddReport("Output directory does not exist: " + folder);
        return false;
    }
    bool allConverted = true;
    for (const std::string& line : InputLines) {
        TConversionContext context{TemporaryDir, NowText()};
        TConversionReport report;
        switch (InputKind(line)) {
            case TInputKind::Ephemeris:
                report = ConvertEphemerisFile(line, folder, context);
                break;
            case TInputKind::TableConfiguration:
                report = ConvertTableConfigurationFile(line, folder, context);
                break;
            case TInputKind::Other:
                // An empty line would pass over the file as if nothing had been asked for.
                report.Line = "Unknown file type: " + line;
                break;
        }
        AddReport(report.Line);
        allConverted = allConverted && report.Converted;
    }
    return allConverted;
}

}  // namespace corvane::legacy
