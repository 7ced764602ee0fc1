#include "gui/report_actions.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>

#include <algorithm>
#include <climits>

#include "gui/dialog_seam.hpp"
#include "gui/qt_text.hpp"
#include "gui/report.hpp"
#include "gui/report_preview.hpp"
#include "gui/session_printer.hpp"
#include "tables/cell_range_text.hpp"
#include "tables/export_kinds.hpp"
#include "tables/export_snapshot.hpp"
#include "tables/export_writers.hpp"

namespace corvane::gui {

namespace {

constexpr int kPrintQuestionRows = 1000;

}  // namespace

QStringList ExportFilters() {
    QStringList filters;
    for (const TExportKind& kind : ExportKinds()) filters << ToQString(ExportDialogFilter(kind));
    return filters;
}

void ExportTable(const ReportTarget& target, int& filterIndex) {
    EventTable& table = target.Table;
    if (auto refusal = ExportRecordLimitMessage(static_cast<std::size_t>(table.RowCount()))) {
        DialogSeam::Message(target.Parent, ToQString(*refusal), QMessageBox::Information);
        return;
    }
    const QStringList filters = ExportFilters();
    filterIndex = std::clamp(filterIndex, 0, static_cast<int>(filters.size()) - 1);
    QString chosenFilter = filters[filterIndex];
    // The dialog does not ask about overwriting: the name it returns may still get its extension,
    // so the question is asked below about the name that is really written.
    QString path = DialogSeam::SaveFileName(target.Parent, QStringLiteral("Export data"),
                                            target.InstallationDir, filters.join(QStringLiteral(";;")),
                                            &chosenFilter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    // The chosen filter, however the dialog spelled it back, is this window's next default and the
    // kind of a name without extension; an extension that names a kind chooses that kind.
    int chosenIndex = filterIndex;
    if (const auto chosen = ExportFormatFromFilter(chosenFilter.toStdString()))
        chosenIndex = static_cast<int>(*chosen);
    TExportFormat format = static_cast<TExportFormat>(chosenIndex);
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ToQString(ExportFormatExtension(format));
    else if (const auto typed = ExportFormatFromExtension(path.toStdString()))
        format = *typed;
    if (QFileInfo::exists(path) &&
        DialogSeam::Ask(target.Parent,
                        QStringLiteral("The file \"%1\" already exists.\nDo you want to replace it?")
                            .arg(QDir::toNativeSeparators(path)),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                        QMessageBox::Warning) != QMessageBox::Yes)
        return;
    filterIndex = chosenIndex;
    try {
        if (auto refusal = target.Export(format, path.toStdString()))
            DialogSeam::Message(target.Parent, ToQString(*refusal), QMessageBox::Information);
    } catch (const std::exception& e) {
        DialogSeam::Error(target.Parent, QString::fromUtf8(e.what()));
    }
}

void PrintTable(const ReportTarget& target) {
    EventTable& table = target.Table;
    if (table.RowCount() > kPrintQuestionRows &&
        DialogSeam::Ask(
            target.Parent,
            QStringLiteral("As the table contains more than 1000 records, the report generation will "
                           "take some time.\nDo you want to proceed anyway?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::NoIcon) != QMessageBox::Yes)
        return;
    const int remembered = table.RecNo();
    const QString title = ToQString(table.Title());
    Report report(
        MakeReportContent(GridSnapshot(table), table.Definition().Report, title, table.UseET(),
                      table.LocalColumnCount()),
        table.Definition().Report);
    // The window's orientation and margins on the session's paper.
    if (target.Printer) report.SetPageLayout(target.Printer->LayoutFor(report.PageLayout()));
    {
        ReportPreview preview(target.Parent, report, title, target.InstallationDir,
                               table.Definition().Report.OpenHtmlAfterExport, target.Printer);
        preview.Exec();
    }
    if (remembered > 0) table.MoveToRecord(remembered);
}

QString SelectionText(const EventTable& table, const QItemSelectionModel& selection) {
    const QModelIndexList cells = selection.selectedIndexes();
    TCellRange range;
    if (cells.isEmpty()) {
        const QModelIndex current = selection.currentIndex();
        if (!current.isValid()) return {};
        range = {current.row(), current.row(), current.column(), current.column()};
    } else {
        range = {INT_MAX, -1, INT_MAX, -1};
        for (const QModelIndex& cell : cells) {
            range.FirstRow = std::min(range.FirstRow, cell.row());
            range.LastRow = std::max(range.LastRow, cell.row());
            range.FirstColumn = std::min(range.FirstColumn, cell.column());
            range.LastColumn = std::max(range.LastColumn, cell.column());
        }
    }
    return ToQString(CellRangeText(table, range));
}

void CopySelectionToClipboard(const EventTable& table, const QItemSelectionModel& selection) {
    QApplication::clipboard()->setText(SelectionText(table, selection));
}

}  // namespace corvane::gui
