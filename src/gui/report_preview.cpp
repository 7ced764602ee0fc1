#include "gui/report_preview.hpp"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "gui/dialog_seam.hpp"
#include "gui/progress_form.hpp"
#include "gui/report.hpp"
#include "gui/report_files.hpp"
#include "gui/session_printer.hpp"
#include "timecore/error.hpp"

namespace corvane::gui {

namespace {

// Reports of more rows than this make their pages under the progress window (the print command
// has said by then that it will take some time).
constexpr std::size_t kProgressRows = 1000;

// A file name from the report title: characters that file systems refuse become blanks.
QString FileNameFromTitle(const QString& title) {
    QString name = title;
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char(' ');
    return name.simplified();
}

QString WithSuffix(QString path, const QString& suffix) {
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
    return path;
}

void OpenInItsProgram(const QString& path) {
    DialogSeam::OpenUrl(QUrl::fromLocalFile(path));
}

}  // namespace

ReportPreview::ReportPreview(QWidget* parent, Report& report, const QString& title, const QString& folder,
                               bool openHtmlAfterExport, SessionPrinter* sessionPrinter)
    : QDialog(parent),
      report_(report),
      title_(title),
      folder_(folder),
      openHtmlAfterExport_(openHtmlAfterExport),
      session_(sessionPrinter),
      printer_(sessionPrinter ? &sessionPrinter->Printer() : &ownPrinter_) {
    setObjectName(QStringLiteral("ReportPreview"));  // its help topic is found by this name with the prefix T
    setWindowTitle(title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    printer_->setPageLayout(report_.PageLayout());
    printer_->setDocName(title);
    printer_->setCreator(kApplicationTitle);

    preview_ = new QPrintPreviewWidget(printer_, this);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        try {
            TReportProgress progress;
            if (progress_)
                progress = [form = progress_](int percent) {
                    form->SetProgress(percent);
                    return form->KeepGoing();
                };
            if (!report_.Render(*printer, 0, 0, progress)) cancelled_ = true;
        } catch (const std::exception& e) {
            DialogSeam::Error(this, QString::fromUtf8(e.what()));
        }
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::UpdatePageText);

    // Print, the exports and Close first: where the icon theme has no pictures the captions make
    // the bar wider than the window, and what does not fit goes into the overflow menu.
    toolBar_ = new QToolBar(this);
    AddAction("actPreviewPrint", tr("Print..."), QStringLiteral("document-print"),
              &ReportPreview::PrintReport);
    AddAction("actPreviewExportPdf", tr("Export to PDF..."), QStringLiteral("application-pdf"),
              &ReportPreview::ExportPdf);
    AddAction("actPreviewExportHtml", tr("Export to HTML..."), QStringLiteral("text-html"),
              &ReportPreview::ExportHtml);
    AddAction("actPreviewClose", tr("Close"), QStringLiteral("window-close"), nullptr);
    toolBar_->addSeparator();
    AddAction("actPreviewPageSetup", tr("Page setup..."), QStringLiteral("document-page-setup"),
              &ReportPreview::PageSetup);
    toolBar_->addSeparator();
    AddAction("actPreviewZoomIn", tr("Zoom in"), QStringLiteral("zoom-in"), nullptr);
    AddAction("actPreviewZoomOut", tr("Zoom out"), QStringLiteral("zoom-out"), nullptr);
    AddAction("actPreviewActualSize", tr("100 %"), QStringLiteral("zoom-original"), nullptr);
    AddAction("actPreviewFitWidth", tr("Page width"), QStringLiteral("zoom-fit-width"), nullptr);
    toolBar_->addSeparator();
    AddAction("actPreviewFirst", tr("First page"), QStringLiteral("go-first"), nullptr);
    AddAction("actPreviewPrevious", tr("Previous page"), QStringLiteral("go-previous"), nullptr);
    pageLabel_ = new QLabel(this);
    pageLabel_->setMinimumWidth(70);
    pageLabel_->setAlignment(Qt::AlignCenter);
    toolBar_->addWidget(pageLabel_);
    AddAction("actPreviewNext", tr("Next page"), QStringLiteral("go-next"), nullptr);
    AddAction("actPreviewLast", tr("Last page"), QStringLiteral("go-last"), nullptr);

    connect(Action(QStringLiteral("actPreviewZoomIn")), &QAction::triggered, preview_,
            [this] { preview_->zoomIn(); });
    connect(Action(QStringLiteral("actPreviewZoomOut")), &QAction::triggered, preview_,
            [this] { preview_->zoomOut(); });
    connect(Action(QStringLiteral("actPreviewActualSize")), &QAction::triggered, preview_, [this] {
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(1.0);
    });
    connect(Action(QStringLiteral("actPreviewFitWidth")), &QAction::triggered, preview_,
            &QPrintPreviewWidget::fitToWidth);
    connect(Action(QStringLiteral("actPreviewFirst")), &QAction::triggered, preview_,
            [this] { GoToPage(1); });
    connect(Action(QStringLiteral("actPreviewPrevious")), &QAction::triggered, preview_,
            [this] { GoToPage(preview_->currentPage() - 1); });
    connect(Action(QStringLiteral("actPreviewNext")), &QAction::triggered, preview_,
            [this] { GoToPage(preview_->currentPage() + 1); });
    connect(Action(QStringLiteral("actPreviewLast")), &QAction::triggered, preview_,
            [this] { GoToPage(preview_->pageCount()); });
    connect(Action(QStringLiteral("actPreviewClose")), &QAction::triggered, this, &QDialog::reject);
    Action(QStringLiteral("actPreviewNext"))->setShortcut(QKeySequence::MoveToNextPage);
    Action(QStringLiteral("actPreviewPrevious"))->setShortcut(QKeySequence::MoveToPreviousPage);
    Action(QStringLiteral("actPreviewPrint"))->setShortcut(QKeySequence::Print);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(preview_);

    // Opens at 100 %.
    preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview_->setZoomFactor(1.0);
    // Wide enough for the whole toolbar, whatever the icon theme and font make of its buttons (with
    // captions instead of icons it is wider than 1000 pixels), but no wider than the screen.
    int width = std::max(1000, layout->sizeHint().width());
    if (const QScreen* screen = this->screen()) width = std::min(width, screen->availableGeometry().width());
    resize(width, 760);
}

ReportPreview::~ReportPreview() = default;

QAction* ReportPreview::AddAction(const char* name, const QString& text, const QString& icon,
                                   void (ReportPreview::*handler)()) {
    auto* action = new QAction(QIcon::fromTheme(icon), text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(text);
    toolBar_->addAction(action);
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
}

QAction* ReportPreview::Action(const QString& objectName) const {
    return findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
}

QString ReportPreview::PageText() const {
    return pageLabel_->text();
}

void ReportPreview::GoToPage(int page) {
    preview_->setCurrentPage(page);
    UpdatePageText();
}

void ReportPreview::UpdatePageText() {
    pageLabel_->setText(QStringLiteral("%1 / %2").arg(preview_->currentPage()).arg(preview_->pageCount()));
}

bool ReportPreview::Generate() {
    cancelled_ = false;
    std::unique_ptr<TProgressForm> progress;
    if (report_.Content().Rows.size() > kProgressRows) {
        progress = std::make_unique<TProgressForm>();
        progress->AllowCancel();
        progress->ShowProgress("Preparing the print preview. Please wait.");
    }
    progress_ = progress.get();
    // While the pages are made anew the old ones are gone, and the events handled meanwhile would
    // paint them: a preview on screen is hidden until the new pages are there.
    const bool hidden = progress_ && preview_->isVisible();
    if (hidden) preview_->hide();
    preview_->updatePreview();
    progress_ = nullptr;
    if (hidden && !cancelled_) preview_->show();
    UpdatePageText();
    return !cancelled_;
}

void ReportPreview::Exec() {
    // A cancelled preview is never shown: back to the table.
    if (!Generate()) {
        reject();
        return;
    }
    DialogSeam::Exec(*this);
}

void ReportPreview::PrintReport() {
    QPrintDialog dialog(printer_, this);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted) return;
    if (session_) session_->Remember();
    try {
        report_.Render(*printer_, printer_->fromPage(), printer_->toPage());
    } catch (const std::exception& e) {
        DialogSeam::Error(this, QString::fromUtf8(e.what()));
    }
}

void ReportPreview::PageSetup() {
    QPageSetupDialog dialog(printer_, this);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted) return;
    report_.SetPageLayout(printer_->pageLayout());
    if (session_) session_->Remember();
    if (!Generate()) reject();  // cancelled: no half-made preview stays open
}

void ReportPreview::ExportPdf() {
    QString path =
        DialogSeam::SaveFileName(this, tr("Export to PDF"), folder_ + FileNameFromTitle(title_) + ".pdf",
                                 tr("PDF file (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    path = WithSuffix(path, QStringLiteral("pdf"));
    if (QFileInfo::exists(path) &&
        DialogSeam::Ask(this, tr("The file \"%1\" already exists.\nDo you want to replace it?").arg(path),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        WriteReportPdf(report_, title_, path);
    } catch (const std::exception& e) {
        DialogSeam::Error(this, QString::fromUtf8(e.what()));
        return;
    }
    OpenInItsProgram(path);
}

void ReportPreview::ExportHtml() {
    QString path =
        DialogSeam::SaveFileName(this, tr("Export to HTML"), folder_ + FileNameFromTitle(title_) + ".html",
                                 tr("HTML file (*.html)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    path = WithSuffix(path, QStringLiteral("html"));
    try {
        WriteReportHtml(report_, path);
    } catch (const std::exception& e) {
        DialogSeam::Error(this, QString::fromUtf8(e.what()));
        return;
    }
    if (openHtmlAfterExport_) OpenInItsProgram(path);
}

}  // namespace corvane::gui
