#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace corvane {

// What a program file's version resource says (module uFileInfo). All strings start empty and all
// flags false.
struct TFileVersionInfo {
    std::string FileType;  // the type name of the file in the MIME database
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;
    std::string InternalName;
    std::string LegalCopyRight;
    std::string LegalTradeMarks;
    std::string OriginalFileName;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
    std::string SpecialBuildStr;
    std::string PrivateBuildStr;
    std::string FileFunction;
    bool DebugBuild = false;
    bool PreRelease = false;
    bool SpecialBuild = false;
    bool PrivateBuild = false;
    bool Patched = false;
    bool InfoInferred = false;
};

// Fills `info` from the Windows PE version resource of the file at `path`. The companion program is
// a Windows program, so the resource is read by hand and this works on any platform. Fields stay
// empty when the file is no PE image, has no version resource, or the resource is damaged; every
// offset is checked against the file's size, so a hostile file cannot make the reader overrun.
// Returns whether a version resource was found.
bool ReadFileVersionInfo(const std::filesystem::path& path, TFileVersionInfo& info);

// The four numbers of a version text: up to three times the text before the first "." is
// converted and removed up to and including the "."; the rest is the fourth number. Failed
// conversions give 0. "4.1.2.5" gives 4, 1, 2, 5; "7" gives 0, 0, 0, 7.
std::array<int, 4> SplitVersion(std::string text);

}  // namespace corvane
