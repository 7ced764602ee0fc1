#pragma once

// The converter program's rules that need no window: its folders, the command line, the accepted
// file types and the batch run behind the Start button.

#include "legacy/conversion.hpp"

#include <functional>
#include <string>
#include <vector>

namespace corvane::legacy {

// The converter's folders, derived from the folder of its program file; all end with "/".
struct TZRPaths {
    std::string InstallationDir;
    std::string DocumentsDir;
    std::string TemporaryDir;
};

// Derives the folders and creates the missing ones in the order Documents, Documents/Scripts,
// Documents/Export, Documents/Templates, Temporary, DeltaT, Data Files, Layouts; after the first
// failed creation no further folder is created. The folders lie in PortableDir when it is given, in
// ProgramDir (with or without final "/") when that holds the program's data and can be written, and
// otherwise in the user's XDG folders: Temporary in $XDG_CACHE_HOME/corvane-tables/, the others in
// $XDG_DATA_HOME/corvane-tables/ (the tables program keeps its Documents there too).
TZRPaths SetUpZRPaths(const std::string& ProgramDir, const std::string& PortableDir = std::string());

// What the command line asks for: two arguments (after the program name) give the input file and
// the output folder; the run is automatic only when the input exists and the folder part of the
// output (up to its last separator) exists. Further arguments are ignored.
struct TCommandLineRun {
    bool HasArguments = false;  // two or more arguments were given (the input list starts empty)
    bool AutoRun = false;
    std::string Input;
    std::string Output;
};
TCommandLineRun ReadConverterArguments(const std::vector<std::string>& Arguments);

enum class TInputKind { Ephemeris, TableConfiguration, Other };
// By extension, without regard to letter case: ".zr", ".zrt" and ".qel".
TInputKind InputKind(const std::string& Path);

// A dropped file is taken when its kind is known; its path is cut to 1024 characters.
bool AcceptDroppedFile(const std::string& Path);
std::string CutDroppedPath(const std::string& Path);

// Start: converts every input line into the output folder (a separator is appended when missing)
// and reports one line per input through AddReport ("Unknown file type: %s" for other file types).
// A missing or empty output folder gives the single report "Output directory does not exist: %s".
// An error while an output file is written propagates and ends the batch. Returns whether every
// input was converted.
bool RunConversionBatch(const std::vector<std::string>& InputLines, const std::string& OutputFolderText,
                        const std::string& TemporaryDir, const std::function<std::string()>& NowText,
                        const std::function<void(const std::string&)>& AddReport);

}  // namespace corvane::legacy
