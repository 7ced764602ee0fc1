#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tables/event_table.hpp"
#include "tables/export_grid.hpp"

class QItemSelectionModel;
class QWidget;

namespace corvane::gui {

class SessionPrinter;

// What export, printing and copying need of a table window; they run on these alone, so that they
// are the same from every window and testable without one.
struct ReportTarget {
    QWidget* Parent = nullptr;
    EventTable& Table;
    // The export of the table's grid to a file with decimal angles (the workspace's, which tells all
    // ten tables of the switch); returns the refusal text, raises corvane::Error on write errors.
    std::function<std::optional<std::string>(TExportFormat, const std::filesystem::path&)> Export;
    QString InstallationDir;  // start folder of the file dialogs, ending with a separator
    // The session's printer (its paper for the report, its dialogs' choices kept); none: A4.
    SessionPrinter* Printer = nullptr;
};

// The export dialog's filters, one per export kind, in the order of TExportFormat.
QStringList ExportFilters();

// The window's export: the refusal for more than 10000 rows; the save dialog "Export data" in the
// installation folder with `filterIndex` (in/out: the window's remembered filter) preselected; a
// name without extension gets the chosen filter's, a name whose extension names a kind is written
// in that kind; when the name so made exists, the question whether to replace it (No: nothing
// happens); the file written with decimal angles, then the window shows its angles as before, on
// the first row. The export's message (a calendar's events
// left out, or why no calendar was written) is shown after it. Errors are shown; no file is left
// half-written.
void ExportTable(const ReportTarget& target, int& filterIndex);

// Printing: the question for more than 1000 rows, then the report of what the grid shows in the
// preview; the current row is the same afterwards.
void PrintTable(const ReportTarget& target);

// The clipboard text of a grid's selection: the rectangle around all selected cells, or the current
// cell when nothing is selected (columns are the table's; hidden ones are left out).
QString SelectionText(const EventTable& table, const QItemSelectionModel& selection);
// Puts SelectionText on the clipboard as plain text.
void CopySelectionToClipboard(const EventTable& table, const QItemSelectionModel& selection);

}  // namespace corvane::gui
