#pragma once

// Where the programs keep what a user writes when they run from an installation that the user cannot
// write: the freedesktop (XDG) base folders, each with the program family's own sub-folder.

#include <string>
#include <string_view>

namespace corvane {

// The sub-folder under the XDG folders and under <prefix>/share/ of an installation.
inline constexpr std::string_view kInstalledFolderName = "corvane-tables";

enum class TUserFolder {
    Config,  // $XDG_CONFIG_HOME, else ~/.config
    Data,    // $XDG_DATA_HOME, else ~/.local/share
    Cache,   // $XDG_CACHE_HOME, else ~/.cache
};

// The folder with "corvane-tables/" appended, ending with "/". A variable that is unset, empty or
// not an absolute path counts as unset (as the XDG base folder rules say); the home folder is $HOME,
// else the user database's.
std::string XdgUserFolder(TUserFolder which);

// The read-only data folder of a program in `programDir` (ending with "/"): the program's own folder
// when it holds the built-in Delta T table "deltaT.dat" or when there is no installed data folder,
// else <prefix>/share/corvane-tables/ for a program in <prefix>/bin/.
std::string InstalledDataDir(const std::string& programDir);

}  // namespace corvane
