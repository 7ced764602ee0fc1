#pragma once

#include <QPageLayout>
#include <QPrinter>

class QWidget;

namespace corvane {
class Workspace;
}

namespace corvane::gui {

// The one printer of a session: "Printer setup...", every report preview, printing and the PDF
// export use it. Its printer and paper come from the workspace (qel.cf) and go back there whenever
// a dialog changed them; each report keeps its own orientation and margins on that paper.
class SessionPrinter {
  public:
    explicit SessionPrinter(Workspace& workspace);

    QPrinter& Printer() { return printer_; }
    // The session's paper with the orientation and margins of `report`.
    QPageLayout LayoutFor(const QPageLayout& report) const;
    // Takes what the printer holds now (printer name, paper) as the session's choice.
    void Remember();
    // The platform's print dialog as printer set-up: the printer and its properties (paper,
    // orientation); OK keeps them for the session. Not shown where nobody can answer it.
    void Setup(QWidget* parent);

  private:
    Workspace& workspace_;
    QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace corvane::gui
