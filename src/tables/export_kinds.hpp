#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tables/event_table.hpp"
#include "tables/export_grid.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane {

// Where an export goes: a new version of a file, put in place only when complete, or a stream
// (standard output).
class TExportTarget {
  public:
    explicit TExportTarget(TFileReplacement& file) : file_(&file), out_(&file.Stream()) {}
    explicit TExportTarget(std::ostream& out) : out_(&out) {}

    TFileReplacement* File() const { return file_; }
    std::ostream& Stream() const { return *out_; }

  private:
    TFileReplacement* file_ = nullptr;
    std::ostream* out_;
};

// What an export did: whether it wrote anything (a calendar without events writes nothing and
// leaves an earlier file as it was) and what the user should be told afterwards.
struct TExportResult {
    bool Written = true;
    std::optional<std::string> Message;
};

// Writes `table` (its whole result as the table shows it, the provenance in the files that hold
// one) to the target and, for a file, puts the file in place when something was written. Write
// errors raise Error; the target's earlier file stays untouched then.
using TExportWriter = TExportResult (*)(EventTable& table, const TExportProvenance& provenance,
                                        TExportTarget& target);

// One kind of export, described once: the export dialog's filters, the reading of a chosen filter
// or a typed extension, the command line's --format values and its help all come from here.
struct TExportKind {
    TExportFormat Format;
    std::string_view Name;     // the --format value and the file extension, lower case
    std::string_view Caption;  // the export dialog's filter caption, before " (*.<Name>)"
    std::string_view Summary;  // one line for the command line's help
    TExportWriter Write;
};

// Every kind, in the order of the export dialog's filters (that of TExportFormat).
std::span<const TExportKind> ExportKinds();
const TExportKind& ExportKindOf(TExportFormat format);

// The dialog filter of a kind ("HTML (*.html)") and all of them joined by ";;".
std::string ExportDialogFilter(const TExportKind& kind);
std::string ExportDialogFilters();

// The kind of a filter as a file dialog hands it back: blanks may be collapsed or trimmed, so
// filters are compared with every run of blanks as one; failing that, by the "(*.ext)" pattern.
std::optional<TExportFormat> ExportFormatFromFilter(std::string_view filter);
// The kind a file name's extension names (letter case ignored), if any.
std::optional<TExportFormat> ExportFormatFromExtension(const std::filesystem::path& path);
// The kind of a --format value ("csv"; exact, lower case).
std::optional<TExportFormat> ExportFormatFromName(std::string_view name);
std::string_view ExportFormatExtension(TExportFormat format);
// The --format values joined by `separator` ("csv|txt|..." in the table's order).
std::string ExportFormatNames(std::string_view separator);

// Writes the table in `format` through the kind's writer.
TExportResult ExportTable(EventTable& table, TExportFormat format, const TExportProvenance& provenance,
                          TExportTarget& target);

}  // namespace corvane
