#pragma once

#include <QDialog>
#include <QPrinter>
#include <QString>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;

namespace corvane::gui {

class TProgressForm;
class Report;
class SessionPrinter;

// The report's preview: the pages at 100 % with print, page set-up, zoom, page navigation and the
// PDF and HTML exports. Files are proposed in `folder` under the report's title.
class ReportPreview : public QDialog {
    Q_OBJECT

  public:
    // With a session printer, previewing, printing and page set-up use it, and what its dialogs
    // change is kept for the session; without one the preview has a printer of its own.
    ReportPreview(QWidget* parent, Report& report, const QString& title, const QString& folder,
                   bool openHtmlAfterExport, SessionPrinter* sessionPrinter = nullptr);
    ~ReportPreview() override;

    // Actions by object name: actPreviewPrint, actPreviewPageSetup, actPreviewZoomIn, actPreviewZoomOut,
    // actPreviewActualSize, actPreviewFitWidth, actPreviewFirst, actPreviewPrevious, actPreviewNext,
    // actPreviewLast, actPreviewExportPdf, actPreviewExportHtml, actPreviewClose.
    QAction* Action(const QString& objectName) const;
    QToolBar* ToolBar() const { return toolBar_; }
    QPrintPreviewWidget* Preview() const { return preview_; }
    QPrinter& Printer() { return *printer_; }
    QString PageText() const;

    // Makes the pages, then shows the preview modally through the dialog seam. A report of more
    // than 1000 rows makes its pages under the progress window, which can cancel: the preview is
    // then not shown.
    void Exec();
    // Makes the pages anew (under the progress window for a long report); false when cancelled.
    bool Generate();

    void PrintReport();
    void PageSetup();
    void ExportPdf();
    void ExportHtml();

  private:
    QAction* AddAction(const char* name, const QString& text, const QString& icon,
                       void (ReportPreview::*handler)());
    void GoToPage(int page);
    void UpdatePageText();

    Report& report_;
    QString title_;
    QString folder_;
    bool openHtmlAfterExport_;
    SessionPrinter* session_;
    QPrinter ownPrinter_{QPrinter::HighResolution};
    QPrinter* printer_;
    QPrintPreviewWidget* preview_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    TProgressForm* progress_ = nullptr;  // while long pages are made
    bool cancelled_ = false;
};

}  // namespace corvane::gui
