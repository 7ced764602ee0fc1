// Export, printing and copying from a real table window of the tables program.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "gui/dialog_seam.hpp"
#include "gui/report_preview.hpp"
#include "gui/session_printer.hpp"
#include "gui_fixture.hpp"
#include "modal_dialog.hpp"

namespace corvane::gui::test {
namespace {

class TableFormReport : public GuiTest {
  protected:
    QString Folder() const { return QString::fromStdString(dir_.string() + "/"); }
};

TEST_F(TableFormReport, CopyPutsTheSelectedRangeOnTheClipboard) {
    ASSERT_NE(Start(), nullptr);
    TableForm& w = Form(0);
    const EventTable& t = w.Table();
    ASSERT_GE(t.RowCount(), 3);
    QAbstractItemModel* m = w.Grid()->model();
    w.Grid()->selectionModel()->select(QItemSelection(m->index(1, 2), m->index(2, 4)),
                                       QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->clear();
    w.Action("actCopyToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), t.Cell(1, 2) + "\t" + t.Cell(1, 3) + "\t" +
                                                                   t.Cell(1, 4) + "\n" + t.Cell(2, 2) + "\t" +
                                                                   t.Cell(2, 3) + "\t" + t.Cell(2, 4));
    // Nothing selected: the current cell.
    w.Grid()->selectionModel()->clearSelection();
    w.Grid()->setCurrentIndex(m->index(2, 5));
    w.Grid()->selectionModel()->clearSelection();
    w.Action("actCopyToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), t.Cell(2, 5));
}

TEST_F(TableFormReport, ExportRemembersTheFilterPerWindowAndShowsTheFirstRowAfterwards) {
    ASSERT_NE(Start(), nullptr);
    TableForm& w = Form(6);
    ASSERT_GE(w.Table().RowCount(), 3);
    w.Action("actLast")->trigger();
    const QString sexagesimal = w.Grid()->model()->index(0, 4).data().toString();
    const auto file = dir_ / "phases";
    DialogSeam::SetNextFileName(QString::fromStdString(file.string()), "Comma Separated Values  (*.csv)");
    w.Action("actExport")->trigger();
    EXPECT_EQ(DialogSeam::LastFileRequest().Caption, "Export data");
    EXPECT_EQ(DialogSeam::LastFileRequest().Folder, Folder());
    EXPECT_EQ(DialogSeam::LastFileRequest().SelectedFilter, "Excel (*.xlsx)");
    const std::string csv = ReadText(dir_ / "phases.csv");
    ASSERT_FALSE(csv.empty());
    // Decimal angles in the file, sexagesimal in the window again, on its first row.
    EXPECT_NE(csv.find(",180.00,1.00,"), std::string::npos) << csv;
    EXPECT_EQ(w.Grid()->model()->index(0, 4).data().toString(), sexagesimal);
    EXPECT_EQ(w.Grid()->currentIndex().row(), 0);
    EXPECT_EQ(w.StatusPanelText(0), QStringLiteral("rec. 1 of %1").arg(w.Table().RowCount()));

    DialogSeam::SetNextFileName(QString());
    w.Action("actExport")->trigger();
    EXPECT_EQ(DialogSeam::LastFileRequest().SelectedFilter, "Comma Separated Values  (*.csv)");
    DialogSeam::SetNextFileName(QString());
    Form(3).Action("actExport")->trigger();
    EXPECT_EQ(DialogSeam::LastFileRequest().SelectedFilter, "Excel (*.xlsx)");
}

TEST_F(TableFormReport, TheFifthKindWritesTheWindowsEventsAsACalendarInUniversalTime) {
    ASSERT_NE(Start(), nullptr);
    TableForm& w = Form(6);
    const int rows = w.Table().RowCount();
    ASSERT_GE(rows, 3);
    // The window's texts in universal time: "2000-01-16  17:00 " for DTSTART:20000116T170000Z.
    std::vector<std::string> expected;
    for (int r = 0; r < rows; ++r) {
        const std::string shown = w.Grid()->model()->index(r, 2).data().toString().toStdString();
        ASSERT_GE(shown.size(), 17u) << shown;
        expected.push_back("DTSTART:" + shown.substr(0, 4) + shown.substr(5, 2) + shown.substr(8, 2) + "T" +
                           shown.substr(12, 2) + shown.substr(15, 2));
    }
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "phases").string()), "iCalendar (*.ics)");
    w.Action("actExport")->trigger();
    EXPECT_TRUE(DialogSeam::LastFileRequest().Filters.endsWith(";;iCalendar (*.ics)"))
        << DialogSeam::LastFileRequest().Filters.toStdString();
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty()) << DialogSeam::ShownTexts().join("|").toStdString();
    const std::string text = ReadText(dir_ / "phases.ics");
    std::vector<std::string> starts;
    // "DTSTART:yyyymmddThhmm": the seconds dropped, as the window drops them.
    const std::string key = "\r\nDTSTART:";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        starts.push_back(text.substr(at + 2, 21));
    EXPECT_EQ(starts, expected);
    EXPECT_EQ(w.Grid()->currentIndex().row(), 0);
}

TEST_F(TableFormReport, PrintShowsThePreviewAndKeepsTheCurrentRow) {
    ASSERT_NE(Start(), nullptr);
    TableForm& w = Form(0);
    ASSERT_GE(w.Table().RowCount(), 3);
    w.Grid()->setCurrentIndex(w.Grid()->model()->index(2, 0));
    int pages = 0;
    QString title;
    AnswerNextPreviewBy([&](ReportPreview& preview) {
        pages = preview.Preview()->pageCount();
        title = preview.windowTitle();
        EXPECT_EQ(preview.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    });
    w.Action("actPrint")->trigger();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, "Conjunctions of the inferior planets with the Sun");
    EXPECT_EQ(w.Table().RecNo(), 3);
    EXPECT_EQ(w.Grid()->currentIndex().row(), 2);
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

// One printer for the session: its paper (from qel.cf) under every window's preview, printing and
// PDF, each window keeping its own orientation and margins; a change of paper is kept in qel.cf.
TEST_F(TableFormReport, TheSessionsPaperServesEveryPreviewAndPdfAndIsKept) {
    WriteText(dir_ / "qel.cf",
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?><QELConfiguration>"
              "<PaperSize>Letter</PaperSize></QELConfiguration>");
    ASSERT_NE(Start(), nullptr);
    const std::filesystem::path pdf = dir_ / "conjunctions.pdf";
    struct Seen {
        QPrinter* printer = nullptr;
        QPageSize::PageSizeId paper = QPageSize::A4;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        double left = 0, right = 0;
    };
    Seen seen;
    bool exportPdf = true;
    const auto look = [&](ReportPreview& preview) {
        const QPageLayout layout = preview.Printer().pageLayout();
        seen = {&preview.Printer(), layout.pageSize().id(), layout.orientation(),
                layout.margins(QPageLayout::Millimeter).left(),
                layout.margins(QPageLayout::Millimeter).right()};
        if (!exportPdf) return;
        DialogSeam::SetNextFileName(QString::fromStdString(pdf.string()));
        preview.ExportPdf();
    };
    AnswerNextPreviewBy(look);
    Form(0).Action("actPrint")->trigger();
    EXPECT_EQ(seen.printer, &Main().SharedPrinter().Printer());
    EXPECT_EQ(seen.paper, QPageSize::Letter);
    EXPECT_EQ(seen.orientation, QPageLayout::Landscape);  // window 00's own
    EXPECT_DOUBLE_EQ(seen.left, 15);
    EXPECT_DOUBLE_EQ(seen.right, 10);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
        const std::string command = "pdfinfo '" + pdf.string() + "' | grep 'Page size'";
        std::string info;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, pipe)) info += line;
            ::pclose(pipe);
        }
        // Letter across: 11 x 8.5 inches.
        EXPECT_NE(info.find("792 x 612 pts (letter)"), std::string::npos) << info;
    }

    // Another paper for the session (as a page set-up does): the next window's preview is on it,
    // in that window's own orientation, and qel.cf keeps it.
    exportPdf = false;
    Main().SharedPrinter().Printer().setPageSize(QPageSize(QPageSize::Legal));
    Main().SharedPrinter().Remember();
    AnswerNextPreviewBy(look);
    Form(6).Action("actPrint")->trigger();
    EXPECT_EQ(seen.paper, QPageSize::Legal);
    EXPECT_EQ(seen.orientation, QPageLayout::Portrait);  // window 06's own
    ASSERT_TRUE(Main().close());
    const std::string cf = ReadText(dir_ / "qel.cf");
    EXPECT_NE(cf.find("<PaperSize>Legal</PaperSize>"), std::string::npos) << cf;
}

}  // namespace
}  // namespace corvane::gui::test
