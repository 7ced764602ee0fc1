// Export, printing and the clipboard of the table windows: the window hands its table, the
// application's formats and the installation folder to the flows of report_actions.
#include <QItemSelectionModel>
#include <QTableView>
#include <QVariant>

#include "documents/workspace.hpp"
#include "gui/report_actions.hpp"
#include "gui/table_form.hpp"
#include "gui/window_context.hpp"

namespace corvane::gui {

namespace {

// The export filter a window proposes next is kept with the window, as a property of its object.
constexpr const char* kExportFilterProperty = "qelExportFilter";

ReportTarget Target(TableForm& form) {
    Workspace& workspace = form.Context().Tables;
    const int number = form.Number();
    return ReportTarget{&form, form.Table(),
                         [&workspace, number](TExportFormat format, const std::filesystem::path& path) {
                             return workspace.ExportTableWindow(number, format, path);
                         },
                         QString::fromStdString(workspace.Paths().InstallationDir),
                         &form.Context().Printer};
}

}  // namespace

void TableForm::actPrintExecute() {
    PrintTable(Target(*this));
    ShowCurrentRow();
    UpdateStatusBar();
}

void TableForm::actExportExecute() {
    int filter = property(kExportFilterProperty).toInt();
    ExportTable(Target(*this), filter);
    setProperty(kExportFilterProperty, filter);
    // The export ran the query again with decimal angles and back: show the new result.
    RefreshFromTable();
}

void TableForm::actCopyToClipboardExecute() {
    if (Grid()->selectionModel()) CopySelectionToClipboard(Table(), *Grid()->selectionModel());
}

}  // namespace corvane::gui
