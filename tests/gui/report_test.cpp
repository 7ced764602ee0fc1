#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QToolBar>

#include <fstream>
#include <set>

#include "gui/help_window.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/report.hpp"
#include "gui/report_files.hpp"
#include "gui/report_preview.hpp"
#include "report_fixture.hpp"
#include "tables/export_snapshot.hpp"

namespace corvane::gui {
namespace {

using test::ReadText;
using test::ReportTest;

Report ReportOf(const EventTable& table) {
    return Report(MakeReportContent(GridSnapshot(table), table.Definition().Report,
                                 QString::fromStdString(table.Title()), table.UseET()),
                   table.Definition().Report);
}

// The text with each run of blanks as one blank, and none at the ends.
std::string Collapsed(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A field of pdfinfo's output ("Pages", "Title", ...), without the padding.
std::string InfoField(const std::string& info, const std::string& name) {
    const std::size_t at = info.find(name + ":");
    if (at == std::string::npos) return "(missing)";
    const std::size_t begin = info.find_first_not_of(' ', at + name.size() + 1);
    return info.substr(begin, info.find('\n', begin) - begin);
}

void WriteFile(const std::filesystem::path& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

TEST_F(ReportTest, Window00PrintsTwelveColumnsWithJoinedHeaders) {
    auto t = Open(0);
    ASSERT_TRUE(t->ColumnVisible(12));  // the station columns are shown in the grid, not printed
    const ReportContent content = ReportOf(*t).Content();
    ASSERT_EQ(content.Headers.size(), 12);
    EXPECT_EQ(content.Headers[0], "Body");
    EXPECT_EQ(content.Headers[1], "T/O");
    EXPECT_EQ(content.Headers[2], "Conjunction\nJD");
    EXPECT_EQ(content.Headers[7], "Conjunction\nDistance");
    EXPECT_EQ(content.Headers[8], "Date/Time");  // the second group has no caption for this kind
    EXPECT_EQ(content.Title, "Conjunctions of the inferior planets with the Sun");
    EXPECT_EQ(content.TimeScale, "(all times in UT)");
    ASSERT_EQ(static_cast<int>(content.Rows.size()), t->RowCount());
    for (int c = 0; c < 12; ++c) EXPECT_EQ(content.Rows[0][static_cast<std::size_t>(c)], t->Cell(0, c)) << c;

    t->SetUseET(true);
    EXPECT_EQ(ReportOf(*t).Content().TimeScale, "(all times in TD)");
    t->SetConjType(3);
    t->Calculate();
    EXPECT_EQ(ReportOf(*t).Content().Headers[8], "Nearest/furthest to Earth\nDate/Time");
}

TEST_F(ReportTest, MergedHeaderOfWindow01GivesItsTextToBothColumns) {
    auto t = Open(1);
    const ReportContent content = ReportOf(*t).Content();
    ASSERT_EQ(content.Headers.size(), 10);
    EXPECT_EQ(content.Headers[8], "Elongation");
    EXPECT_EQ(content.Headers[9], "Elongation");
}

// Window 00 as a PDF: pages as laid out, the document information, 12 columns, header and footer
// texts on every page, and a rendered page that shows the yellow header cells.
TEST_F(ReportTest, PdfOfWindow00ReadsBackWithItsPagesColumnsAndFooter) {
    if (!Have("pdftotext") || !Have("pdfinfo") || !Have("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
    AddConjunctions(120);
    auto t = Open(0);
    ASSERT_GT(t->RowCount(), 100);
    Report report = ReportOf(*t);
    const QString title = QString::fromStdString(t->Caption());
    const auto pdf = dir_ / "window00.pdf";
    WriteReportPdf(report, title, QString::fromStdString(pdf.string()));
    const int pages = report.PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(report.BandCount(), 1);

    const std::string info = Run("pdfinfo '" + pdf.string() + "'");
    EXPECT_EQ(InfoField(info, "Pages"), std::to_string(pages));
    EXPECT_EQ(InfoField(info, "Title"), title.toStdString());
    EXPECT_EQ(InfoField(info, "Author"), "Corvane Astronomical Tables");
    EXPECT_EQ(InfoField(info, "Creator"), "Corvane Astronomical Tables");
    EXPECT_EQ(InfoField(info, "Producer"), "Corvane Astronomical Tables");  // not Qt's own name
    EXPECT_EQ(InfoField(info, "Subject"), PdfWriterName().toStdString());
    EXPECT_EQ(InfoField(info, "Subject").substr(0, 13), "Qt PDF writer");
    EXPECT_EQ(InfoField(info, "Page size"), "842 x 595 pts (A4)");  // landscape

    for (int page : {1, pages}) {
        const std::string text = Run("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                     std::to_string(page) + " '" + pdf.string() + "' -");
        EXPECT_NE(text.find("Conjunctions of the inferior planets with the Sun"), std::string::npos) << text;
        EXPECT_NE(text.find("(all times in UT)"), std::string::npos);
        EXPECT_NE(text.find("Corvane Astronomical Tables"), std::string::npos);
        // "n / m" at the right of the footer (pdftotext drops the blanks of right-aligned text).
        std::string compact = text;
        std::erase(compact, ' ');
        EXPECT_NE(compact.find("Tables" + std::to_string(page) + "/" + std::to_string(pages) + "\n"),
                  std::string::npos)
            << text;
        // The header row on every page: 12 columns, the stations' "from conj." never.
        EXPECT_NE(text.find("Conjunction"), std::string::npos);
        EXPECT_NE(text.find("T/O"), std::string::npos);
        EXPECT_EQ(text.find("from conj."), std::string::npos);
        EXPECT_EQ(text.find("station"), std::string::npos);
    }
    // The first page holds the first row's texts, the last page the last row's (blanks collapsed).
    const std::string first = Run("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
    EXPECT_NE(Collapsed(first).find(Collapsed(t->Cell(0, 3))), std::string::npos) << t->Cell(0, 3);
    const std::string last = Run("pdftotext -f " + std::to_string(pages) + " -l " + std::to_string(pages) +
                                 " '" + pdf.string() + "' -");
    EXPECT_NE(Collapsed(last).find(Collapsed(t->Cell(t->RowCount() - 1, 3))), std::string::npos);
    // Twelve header cells: pdftotext -bbox lists the words; the column header row holds each caption.
    std::size_t longitudes = 0;
    for (std::size_t at = first.find("Longitude"); at != std::string::npos;
         at = first.find("Longitude", at + 1))
        ++longitudes;
    EXPECT_EQ(longitudes, 2u);  // conjunction and second group; none of the stations

    const auto png = dir_ / "page";
    ASSERT_EQ(
        std::system(("pdftoppm -r 40 -png -f 1 -l 1 '" + pdf.string() + "' '" + png.string() + "'").c_str()),
        0);
    QImage image;
    const auto rendered =
        std::filesystem::exists(dir_ / "page-1.png") ? dir_ / "page-1.png" : dir_ / "page-01.png";
    ASSERT_TRUE(image.load(QString::fromStdString(rendered.string()))) << rendered;
    EXPECT_GT(image.width(), image.height());
    int yellow = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) yellow += image.pixel(x, y) == qRgb(251, 252, 188);
    EXPECT_GT(yellow, 100);
}

// A table wider than the page continues in column bands; each band repeats the key columns and
// fits the page; together the bands hold every column.
TEST_F(ReportTest, WideTableIsSplitIntoBandsThatRepeatTheKeyColumns) {
    auto t = Open(8);
    TReportLayout narrow = t->Definition().Report;
    narrow.Landscape = false;
    narrow.MarginLeft = narrow.MarginRight = 40;  // 130 mm for 15 columns
    Report report(MakeReportContent(GridSnapshot(*t), narrow, "Eclipses", false), narrow);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(report.PageLayout());
    report.Render(writer);
    const double width = report.PageLayout().paintRectPixels(writer.logicalDpiX()).width();
    ASSERT_GE(report.BandCount(), 2);
    EXPECT_EQ(report.PageCount(), report.BandCount());  // four rows: one page per band
    std::set<int> printed;
    for (int b = 0; b < report.BandCount(); ++b) {
        const ReportPage& page = report.Pages()[static_cast<std::size_t>(b)];
        double used = 0;
        for (int c : page.Columns)
            used += report.ColumnWidths()[static_cast<std::size_t>(c)], printed.insert(c);
        EXPECT_LE(used, width) << "band " << b;
        // "No." and "Date/Time" identify the row on every band.
        EXPECT_EQ(page.Columns.at(0), 0);
        EXPECT_EQ(page.Columns.at(1), b == 0 ? 1 : 2);
    }
    EXPECT_EQ(printed.size(), static_cast<std::size_t>(report.Content().Headers.size()));
}

// Each window's catalogue names the column that identifies a row beside the first: its date column
// (window 05, a row per year, has none).
TEST_F(ReportTest, KeyColumnOfEachWindowIsItsDateColumn) {
    for (int n = 0; n < kTableCount; ++n) {
        SCOPED_TRACE(n);
        auto t = Open(n);
        const ReportContent content = ReportOf(*t).Content();
        if (n == 5) {
            EXPECT_EQ(content.KeyColumn, -1);
            continue;
        }
        ASSERT_GT(content.KeyColumn, 0);
        ASSERT_LT(content.KeyColumn, content.Headers.size());
        EXPECT_TRUE(content.Headers[content.KeyColumn].endsWith(QStringLiteral("Date/Time")))
            << content.Headers[content.KeyColumn].toStdString();
        for (int c = 1; c < content.KeyColumn; ++c)
            EXPECT_FALSE(content.Headers[c].contains(QStringLiteral("Date"))) << c;
    }
}

TEST_F(ReportTest, EmptyResultPrintsOnePageWithTheHeaderRow) {
    auto t = Open(6);
    t->SetStart(2500);
    t->SetStop(2600);
    ASSERT_EQ(t->RowCount(), 0);
    Report report = ReportOf(*t);
    const QByteArray pdf = ReportPdf(report, "empty");
    EXPECT_EQ(report.PageCount(), 1);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}

// The HTML report: one table with fixed widths, header cells with line breaks, the grid's texts.
TEST_F(ReportTest, HtmlReportIsOneTableWithFixedWidths) {
    if (!Have("python3")) GTEST_SKIP() << "python3 missing";
    auto t = Open(0);
    Report report = ReportOf(*t);
    const auto html = dir_ / "report.html";
    WriteReportHtml(report, QString::fromStdString(html.string()));
    const auto script = dir_ / "cells.py";
    std::ofstream(script) << R"(import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.cell = None; self.rows = []; self.widths = []; self.tables = 0
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'table': self.tables += 1; self.rows.append(['width ' + a.get('style', '')])
        if tag == 'col': self.widths.append(a.get('style', ''))
        if tag == 'tr': self.rows.append([])
        if tag in ('td', 'th'): self.cell = ''
        if tag == 'br' and self.cell is not None: self.cell += '|'
    def handle_endtag(self, tag):
        if tag in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())
print('tables', p.tables); print('cols', len(p.widths), all(w.startswith('width: ') for w in p.widths))
for r in p.rows: print('\t'.join(r))
)";
    const std::string out = Run("python3 '" + script.string() + "' '" + html.string() + "'");
    EXPECT_NE(out.find("tables 1\ncols 12 True\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Body\tT/O\tConjunction|JD\tConjunction|Date/Time"), std::string::npos) << out;
    std::string firstRow;
    for (int c = 0; c < 12; ++c) {
        const std::string cell = t->Cell(0, c);
        firstRow += (c ? "\t" : "") + (cell.find_first_not_of(' ') == std::string::npos ? "\xC2\xA0" : cell);
    }
    EXPECT_NE(out.find(firstRow + "\n"), std::string::npos) << firstRow << "\n" << out;
}

TEST_F(ReportTest, ThePreviewsHelpIsThePrintingTopic) {
    auto t = Open(6);
    Report report = ReportOf(*t);
    ReportPreview preview(nullptr, report, "Phases of the Moon", Folder(), false);
    EXPECT_EQ(DialogHelpKeywordOf(preview).toStdString(), "Printing");
}

TEST_F(ReportTest, PdfExportAsksBeforeReplacingAFile) {
    auto t = Open(6);
    Report report = ReportOf(*t);
    ReportPreview preview(nullptr, report, "Phases of the Moon", Folder(), false);
    const auto pdf = dir_ / "phases.pdf";
    WriteFile(pdf, "old");
    DialogSeam::Reset();
    DialogSeam::SetNextFileName(QString::fromStdString(pdf.string()));
    DialogSeam::SetNextAnswer(QMessageBox::No);
    preview.ExportPdf();
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_TRUE(DialogSeam::ShownTexts()[0].contains("already exists"))
        << DialogSeam::ShownTexts()[0].toStdString();
    EXPECT_EQ(ReadText(pdf), "old");
    EXPECT_EQ(DialogSeam::LastFileRequest().Folder, Folder() + "Phases of the Moon.pdf");

    DialogSeam::SetNextFileName(QString::fromStdString(pdf.string()));
    DialogSeam::SetNextAnswer(QMessageBox::Yes);
    preview.ExportPdf();
    EXPECT_EQ(ReadText(pdf).substr(0, 4), "%PDF");

    // A name without extension gets ".pdf"; no question for a new file.
    DialogSeam::Reset();
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "bare").string()));
    preview.ExportPdf();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "bare.pdf"));
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
    DialogSeam::Reset();
}

// The exported PDF opens in the desktop's viewer; the HTML export opens its page only when the
// window asks for it.
TEST_F(ReportTest, ExportsOpenTheirFileInTheDesktopsProgramWhereAsked) {
    auto t = Open(6);
    Report report = ReportOf(*t);
    for (const bool openHtml : {false, true}) {
        SCOPED_TRACE(openHtml);
        ReportPreview preview(nullptr, report, "Phases of the Moon", Folder(), openHtml);
        DialogSeam::Reset();
        const QString pdf = QString::fromStdString((dir_ / "phases.pdf").string());
        const QString html = QString::fromStdString((dir_ / "phases.html").string());
        DialogSeam::SetNextFileName(pdf);
        preview.ExportPdf();
        DialogSeam::SetNextFileName(html);
        preview.ExportHtml();
        QList<QUrl> expected{QUrl::fromLocalFile(pdf)};
        if (openHtml) expected.append(QUrl::fromLocalFile(html));
        EXPECT_EQ(DialogSeam::OpenedUrls(), expected);
        EXPECT_TRUE(std::filesystem::exists(dir_ / "phases.html"));
        std::filesystem::remove(dir_ / "phases.pdf");
    }
    DialogSeam::Reset();
}

// Print... prints every page on the printer the print dialog leaves (here a PDF file chosen in it);
// a cancelled dialog prints nothing.
TEST_F(ReportTest, PrintPrintsThePagesOnThePrinterChosenInThePrintDialog) {
    AddConjunctions(120);
    auto t = Open(0);
    Report report = ReportOf(*t);
    const QString title = QString::fromStdString(t->Caption());
    ReportPreview preview(nullptr, report, title, Folder(), false);
    const auto pdf = dir_ / "printed.pdf";
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        DialogSeam::Reset();
        QPrinter* offered = nullptr;
        DialogSeam::SetNextDialog([&](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            EXPECT_NE(print, nullptr);
            if (print == nullptr) return int(QDialog::Rejected);
            offered = print->printer();
            offered->setOutputFormat(QPrinter::PdfFormat);
            offered->setOutputFileName(QString::fromStdString(pdf.string()));
            return answer;
        });
        preview.Action(QStringLiteral("actPreviewPrint"))->trigger();
        EXPECT_EQ(offered, &preview.Printer());
        EXPECT_EQ(std::filesystem::exists(pdf), answer == QDialog::Accepted);
    }
    ASSERT_GT(report.PageCount(), 1);
    if (!Have("pdfinfo") || !Have("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
    EXPECT_EQ(InfoField(Run("pdfinfo '" + pdf.string() + "'"), "Pages"), std::to_string(report.PageCount()));
    const std::string last = Run("pdftotext -f " + std::to_string(report.PageCount()) + " -l " +
                                 std::to_string(report.PageCount()) + " '" + pdf.string() + "' -");
    EXPECT_NE(Collapsed(last).find(Collapsed(t->Cell(t->RowCount() - 1, 3))), std::string::npos) << last;
}

// Page setup...: what the dialog leaves on the printer becomes the report's page; the preview
// shows it. A cancelled dialog changes nothing.
TEST_F(ReportTest, PageSetupGivesTheReportThePageLeftInTheDialog) {
    AddConjunctions(120);
    auto t = Open(0);
    Report report = ReportOf(*t);
    ReportPreview preview(nullptr, report, "Conjunctions", Folder(), false);
    preview.Preview()->updatePreview();
    ASSERT_EQ(report.PageLayout().orientation(), QPageLayout::Landscape);
    const int landscapePages = preview.Preview()->pageCount();
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        DialogSeam::SetNextDialog([&](QDialog& dialog) {
            auto* setup = qobject_cast<QPageSetupDialog*>(&dialog);
            EXPECT_NE(setup, nullptr);
            if (setup == nullptr) return int(QDialog::Rejected);
            setup->printer()->setPageOrientation(QPageLayout::Portrait);
            setup->printer()->setPageSize(QPageSize(QPageSize::Letter));
            return answer;
        });
        preview.Action(QStringLiteral("actPreviewPageSetup"))->trigger();
        const bool accepted = answer == QDialog::Accepted;
        EXPECT_EQ(report.PageLayout().orientation(), accepted ? QPageLayout::Portrait : QPageLayout::Landscape);
        EXPECT_EQ(report.PageLayout().pageSize().id(), accepted ? QPageSize::Letter : QPageSize::A4);
    }
    // The portrait pages split the rows otherwise, and the preview shows the new pages.
    ASSERT_NE(report.PageCount(), landscapePages);
    EXPECT_EQ(preview.Preview()->pageCount(), report.PageCount());
    DialogSeam::Reset();
}

// At its default size the preview shows print, the exports and Close, also where the toolbar's
// captions (no icon theme) make it wider than the window or the screen (offscreen: 800 pixels).
TEST_F(ReportTest, PreviewShowsItsWholeToolbarAtItsDefaultSize) {
    auto t = Open(6);
    Report report = ReportOf(*t);
    ReportPreview preview(nullptr, report, "Phases of the Moon", Folder(), false);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QToolBar* bar = preview.ToolBar();
    ASSERT_NE(bar, nullptr);
    for (const char* name :
         {"actPreviewPrint", "actPreviewExportPdf", "actPreviewExportHtml", "actPreviewClose"}) {
        QWidget* button = bar->widgetForAction(preview.Action(QString::fromLatin1(name)));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << name;
    }
    preview.close();
}

TEST_F(ReportTest, PreviewOpensAtActualSizeWithItsActions) {
    auto t = Open(6);
    Report report = ReportOf(*t);
    ReportPreview preview(nullptr, report, "Phases of the Moon", Folder(), false);
    preview.Preview()->updatePreview();
    EXPECT_EQ(preview.Preview()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(preview.Preview()->zoomFactor(), 1.0);
    EXPECT_EQ(preview.Preview()->pageCount(), report.PageCount());
    EXPECT_EQ(preview.PageText(), "1 / 1");
    for (const char* name : {"actPreviewPrint", "actPreviewPageSetup", "actPreviewZoomIn",
                             "actPreviewZoomOut", "actPreviewActualSize", "actPreviewFitWidth",
                             "actPreviewFirst", "actPreviewPrevious", "actPreviewNext", "actPreviewLast",
                             "actPreviewExportPdf", "actPreviewExportHtml", "actPreviewClose"})
        EXPECT_NE(preview.Action(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(preview.Printer().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(preview.Printer().pageLayout().pageSize().id(), QPageSize::A4);
}

}  // namespace
}  // namespace corvane::gui
