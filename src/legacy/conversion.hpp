#pragma once

// The two conversions of the document converter: legacy ephemeris documents and templates (".zr",
// ".zrt" -> ".zrx", ".zrtx") and release-1 table configurations (".qel" -> ".qlx"). Each takes one
// input file and the output folder and returns the report line for the converter window.
//
// The inputs are opened read-only and never written back: the legacy program's store would rewrite
// the user's file on closing, which can leave it half-written when that fails.

#include "legacy/freebase.hpp"
#include "xmlio/xml_document.hpp"

#include <string>

namespace corvane::legacy {

struct TConversionContext {
    std::string TemporaryDir;  // the converter's Temporary folder, ending with the separator
    std::string DateTimeText;  // local date and time for the comment "Converted from %s, %s"
};

// The outcome of one conversion: the report line for the converter window and whether an output
// file was written.
struct TConversionReport {
    std::string Line;
    bool Converted = false;
};

// "Input file not found: %s", "Invalid input file format: %s" (not a regular file, or a file that
// does not open as a store), "Invalid file information: %s" or "%s converted to %s". An error while
// the output is written (or a layout text that is no well-formed XML) raises corvane::Error and
// gives no report line.
TConversionReport ConvertEphemerisFile(const std::string& InputPath, const std::string& OutputDir,
                                       const TConversionContext& Context);
TConversionReport ConvertTableConfigurationFile(const std::string& InputPath, const std::string& OutputDir,
                                                const TConversionContext& Context);

// The documents built from an opened store (an inactive store yields the defaults).
xmlio::XmlDocument BuildEphemerisDocument(TFreeBase& Store, const std::string& InputPath,
                                          const TConversionContext& Context);
xmlio::XmlDocument BuildTableConfiguration(TFreeBase& Store, const std::string& InputPath,
                                           const TConversionContext& Context);

// The output file: the output folder + the input's file name with the extension From replaced by
// To (compared without regard to letter case; any other extension stays).
std::string OutputPathFor(const std::string& InputPath, const std::string& OutputDir, const std::string& From,
                          const std::string& To);

// The extension of a path including the dot, in lower case ("" when there is none).
std::string LowerExtension(const std::string& Path);

// The column-slot to quantity table of the legacy ephemeris modes 0 to 9 (other modes: 0); for
// mode 8 column 2 is 31 for the quantity list but 0 for plot series, as ForPlot selects.
int ColumnQuantity(int Mode, int Column, bool ForPlot);

// Legacy unit numbers 1 to 8 to the unit numbers of the document; everything else 0.
int ConvertUnit(int LegacyUnit);

}  // namespace corvane::legacy
