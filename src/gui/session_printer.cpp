#include "gui/session_printer.hpp"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

#include "documents/workspace.hpp"
#include "gui/dialog_seam.hpp"

namespace corvane::gui {

namespace {

// The paper of a name as qel.cf keeps it ("A4", "Letter"); A4 for an empty or unknown name.
QPageSize PaperOfName(const std::string& name) {
    const QString key = QString::fromStdString(name);
    for (int id = 0; id <= static_cast<int>(QPageSize::LastPageSize); ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.isValid() && size.key() == key) return size;
    }
    return QPageSize(QPageSize::A4);
}

}  // namespace

SessionPrinter::SessionPrinter(Workspace& workspace) : workspace_(workspace) {
    // A printer that is no longer there leaves the system's default; the choice in qel.cf stays
    // until another is made.
    const QString name = QString::fromStdString(workspace_.PrinterName());
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull()) printer_.setPrinterName(name);
    printer_.setPageSize(PaperOfName(workspace_.PaperSize()));
    printer_.setCreator(kApplicationTitle);
}

QPageLayout SessionPrinter::LayoutFor(const QPageLayout& report) const {
    return QPageLayout(PaperOfName(workspace_.PaperSize()), report.orientation(),
                       report.margins(QPageLayout::Millimeter), QPageLayout::Millimeter);
}

void SessionPrinter::Remember() {
    // Printing to a file is no printer to remember.
    const bool toFile =
        printer_.outputFormat() == QPrinter::PdfFormat || !printer_.outputFileName().isEmpty();
    const std::string printer = toFile ? workspace_.PrinterName() : printer_.printerName().toStdString();
    workspace_.SetPrinterChoice(printer, printer_.pageLayout().pageSize().key().toStdString());
}

void SessionPrinter::Setup(QWidget* parent) {
    QPrintDialog dialog(&printer_, parent);
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    // The dialog sets the printer up: its button says so rather than "Print".
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (DialogSeam::Exec(dialog) == QDialog::Accepted) Remember();
}

}  // namespace corvane::gui
