#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <sstream>

#include "gui/dialog_seam.hpp"
#include "gui/progress_form.hpp"
#include "gui/report.hpp"
#include "gui/report_actions.hpp"
#include "gui/report_preview.hpp"
#include "modal_dialog.hpp"
#include "report_fixture.hpp"
#include "tables/export_kinds.hpp"
#include "tables/export_snapshot.hpp"

namespace corvane::gui {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::ReportTest;

class ReportActions : public ReportTest {
  protected:
    void SetUp() override {
        ReportTest::SetUp();
        DialogSeam::Reset();
    }
    void TearDown() override {
        DialogSeam::Reset();
        TProgressForm::SetTestHook(nullptr);
        ReportTest::TearDown();
    }
    ReportTarget Target(EventTable& table) {
        return ReportTarget{nullptr, table,
                             [this, &table](TExportFormat format, const std::filesystem::path& path) {
                                 return ExportTableWindow(table, formats_, format, path);
                             },
                             Folder()};
    }

    // The grid's texts with decimal angles, as the export writes them.
    std::vector<std::vector<std::string>> DecimalRows(const EventTable& t) {
        formats_.AngleFormat = afmDecimal;
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < t.RowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < t.ColumnCount(); ++c)
                if (t.ColumnVisible(c)) rows.back().push_back(t.Cell(r, c));
        }
        formats_.AngleFormat = afmSexagesimal;
        return rows;
    }

    // Rows of a CSV file (RFC 4180, as the writer quotes), header lines skipped.
    static std::vector<std::vector<std::string>> ParseCsv(const std::string& text, int headerLines) {
        std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char ch = text[i];
            if (quoted) {
                if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"')
                    rows.back().back() += '"', ++i;
                else if (ch == '"')
                    quoted = false;
                else
                    rows.back().back() += ch;
            } else if (ch == '"') {
                quoted = true;
            } else if (ch == ',') {
                rows.back().emplace_back();
            } else if (ch == '\r') {
            } else if (ch == '\n') {
                rows.emplace_back(1);
            } else {
                rows.back().back() += ch;
            }
        }
        rows.pop_back();  // after the last line end
        rows.erase(rows.begin(), rows.begin() + headerLines);
        return rows;
    }
};

TEST_F(ReportActions, ExportRefusesMoreThan10000RowsBeforeAskingForAFile) {
    SetMoonPhases(10001);
    auto t = Open(6);
    ASSERT_EQ(t->RowCount(), 10001);
    int filter = 0;
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "x.csv").string()));
    ExportTable(Target(*t), filter);
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_EQ(DialogSeam::ShownTexts()[0],
              "The number of records to export (10001) exceeds the maximum (10000).");
    EXPECT_TRUE(DialogSeam::LastFileRequest().Caption.isEmpty());
    EXPECT_FALSE(fs::exists(dir_ / "x.csv"));
}

TEST_F(ReportActions, Export10000RowsAsCsvWithDecimalAnglesThenTheWindowIsAsBefore) {
    SetMoonPhases(10000);
    auto t = Open(6);
    ASSERT_EQ(t->RowCount(), 10000);
    ASSERT_TRUE(t->MoveToRecord(4000));
    const std::string sexagesimal = t->Cell(0, 4);
    const auto expected = DecimalRows(*t);
    int filter = 0;
    const fs::path file = dir_ / "phases.csv";
    DialogSeam::SetNextFileName(QString::fromStdString(file.string()), "Comma Separated Values  (*.csv)");
    ExportTable(Target(*t), filter);
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty()) << DialogSeam::ShownTexts().join("|").toStdString();
    // The dialog: caption, start folder, the five filters, the workbook proposed first.
    EXPECT_EQ(DialogSeam::LastFileRequest().Caption, "Export data");
    EXPECT_EQ(DialogSeam::LastFileRequest().Folder, Folder());
    EXPECT_EQ(DialogSeam::LastFileRequest().Filters,
              "Excel (*.xlsx);;HTML (*.html);;ASCII Text (*.txt);;Comma Separated Values  (*.csv);;"
              "iCalendar (*.ics)");
    EXPECT_EQ(DialogSeam::LastFileRequest().SelectedFilter, "Excel (*.xlsx)");
    EXPECT_EQ(filter, 3);  // remembered for the next export from this window

    const auto rows = ParseCsv(ReadText(file), 1);
    ASSERT_EQ(rows.size(), 10000u);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rows[0][4], "123.46");
    EXPECT_EQ(rows[0][5], "-1.23");
    // Afterwards: sexagesimal angles again, on the first row.
    EXPECT_EQ(formats_.AngleFormat, afmSexagesimal);
    EXPECT_EQ(t->Cell(0, 4), sexagesimal);
    EXPECT_NE(sexagesimal, "123.46");
    EXPECT_EQ(t->RecNo(), 1);

    // The next export proposes the remembered filter; a bare name takes its extension.
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "again").string()));
    ExportTable(Target(*t), filter);
    EXPECT_EQ(DialogSeam::LastFileRequest().SelectedFilter, "Comma Separated Values  (*.csv)");
    EXPECT_TRUE(fs::exists(dir_ / "again.csv"));
}

TEST_F(ReportActions, TheCalendarKindWritesTheEventsThenSaysHowManyWereLeftOut) {
    // Two phases in 1500 besides the fixture's; the window shows 1400 to 2100 in dynamical time.
    Rebuild(
        "INSERT INTO Table_06 VALUES (2268930.0, 2, 0, 0, 390000, 200.0, NULL, NULL);"
        "INSERT INTO Table_06 VALUES (2268945.0, 0, 0, 0, 390000, 200.0, NULL, NULL);");
    auto t = Open(6);
    t->SetStart(1400.0L);
    t->SetUseET(true);
    ASSERT_EQ(t->RowCount(), 6);
    int filter = 0;
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "phases").string()), "iCalendar (*.ics)");
    ExportTable(Target(*t), filter);
    EXPECT_EQ(filter, 4);
    // The chosen kind gives the bare name its extension; the message comes after the file is written.
    const std::string text = ReadText(dir_ / "phases.ics");
    EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << text;
    std::size_t events = 0;
    for (std::size_t at = text.find("\r\nBEGIN:VEVENT\r\n"); at != std::string::npos;
         at = text.find("\r\nBEGIN:VEVENT\r\n", at + 1))
        ++events;
    EXPECT_EQ(events, 4u);
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_EQ(
        DialogSeam::ShownTexts()[0].toStdString(),
        "2 of 6 events lie before 1583 or after 9999, which calendar programs cannot hold in the Gregorian "
        "calendar, and were left out. The calendar file holds the other 4 events.");
    // Universal time in the file although the window shows dynamical time, which it still does.
    EXPECT_NE(text.find("\r\nDTSTART:20000116T170000Z\r\n"), std::string::npos) << text;
    EXPECT_TRUE(t->UseET());
}

TEST_F(ReportActions, EachExportKindReadsBackAsTheGridShowsIt) {
    auto t = Open(0);
    ASSERT_GT(t->RowCount(), 2);
    const auto expected = DecimalRows(*t);
    int filter = 0;

    // Text: one line per header row and per row, each row's cells in order.
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "w.txt").string()), "ASCII Text (*.txt)");
    ExportTable(Target(*t), filter);
    std::istringstream text(ReadText(dir_ / "w.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), expected.size() + 2);
    for (std::size_t r = 0; r < expected.size(); ++r) {
        std::size_t at = 0;
        for (const std::string& cell : expected[r]) {
            const std::string word = cell.substr(0, cell.find_last_not_of(' ') + 1);
            if (word.empty()) continue;
            at = lines[r + 2].find(word, at);
            ASSERT_NE(at, std::string::npos) << word << " in " << lines[r + 2];
            at += word.size();
        }
    }

    // HTML: the rows' cells as table cells.
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "w.html").string()), "HTML (*.html)");
    ExportTable(Target(*t), filter);
    const auto script = dir_ / "cells.py";
    std::ofstream(script) << R"(import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.cell = None; self.rows = []
    def handle_starttag(self, tag, attrs):
        if tag == 'tr': self.rows.append([])
        if tag == 'td': self.cell = ''
    def handle_endtag(self, tag):
        if tag == 'td': self.rows[-1].append(self.cell); self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())
for r in p.rows:
    if r: print('|'.join(c.replace('\xa0', '') for c in r))
)";
    std::string html;
    for (const auto& row : expected) {
        for (std::size_t c = 0; c < row.size(); ++c)
            html += (c ? "|" : "") + (row[c].find_first_not_of(' ') == std::string::npos ? "" : row[c]);
        html += "\n";
    }
    if (Have("python3")) {
        EXPECT_EQ(Run("python3 '" + script.string() + "' '" + (dir_ / "w.html").string() + "'"), html);
    }

    // Workbook: read with openpyxl.
    // Debian's openpyxl belongs to the system's python3, which need not be the first on the path.
    std::string python;
    for (const char* candidate : {"python3", "/usr/bin/python3"})
        if (python.empty() &&
            Run(std::string(candidate) + " -c 'import openpyxl; print(1)' 2>/dev/null") == "1\n")
            python = candidate;
    if (python.empty()) GTEST_SKIP() << "no python3 with openpyxl";
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "w.xlsx").string()), "Excel (*.xlsx)");
    ExportTable(Target(*t), filter);
    // Each cell as the sheet shows it: a number with its format's decimals; texts as they are.
    const auto sheet = dir_ / "sheet.py";
    std::ofstream(sheet) << R"(import sys, openpyxl
def shown(c):
    if c.value is None: return ''
    if c.data_type != 'n': return c.value
    f = c.number_format
    return '%.*f' % (len(f.split('.')[1]) if '.' in f else 0, c.value)
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows(min_row=3): print('|'.join(shown(c) for c in row))
)";
    const std::string book = Run(python + " '" + sheet.string() + "' '" + (dir_ / "w.xlsx").string() + "'");
    // The Julian days and the decimal angles are numbers in the sheet, the dates texts.
    const std::string types =
        Run(python +
            " -c 'import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
            "print(ws.cell(3, 3).data_type + ws.cell(3, 4).data_type + ws.cell(3, 6).data_type)' '" +
            (dir_ / "w.xlsx").string() + "'");
    std::string workbook;
    for (const auto& row : expected) {
        for (std::size_t c = 0; c < row.size(); ++c) workbook += (c ? "|" : "") + row[c];
        workbook += "\n";
    }
    EXPECT_EQ(book, workbook);
    EXPECT_EQ(types, "nsn\n") << expected[0][2] << "|" << expected[0][3] << "|" << expected[0][5];
    EXPECT_EQ(filter, 0);
}

// What a file holds decides its kind: the first bytes each writer puts there.
std::string KindOfContent(const std::string& bytes) {
    if (bytes.rfind("PK", 0) == 0) return "xlsx";
    if (bytes.rfind("<!DOCTYPE html>", 0) == 0) return "html";
    if (bytes.rfind("BEGIN:VCALENDAR\r\n", 0) == 0) return "ics";
    if (bytes.find("\r\n") != std::string::npos && bytes.find(',') != std::string::npos) return "csv";
    return bytes.empty() ? "" : "txt";
}

// The filter chosen and the name typed decide name and kind together: a bare name takes the
// filter's extension, an extension that names a kind is written in that kind, whatever the filter;
// the dialog may hand the filter back with its blanks collapsed.
TEST_F(ReportActions, TheTypedExtensionOrElseTheChosenFilterDecidesTheKind) {
    auto t = Open(6);
    ASSERT_GT(t->RowCount(), 2);
    struct Case {
        const char* filter;
        const char* typed;
        const char* written;
        const char* kind;
    };
    const Case cases[] = {
        {"Comma Separated Values (*.csv)", "a", "a.csv", "csv"},   // Qt's spelling of the CSV filter
        {"Comma Separated Values  (*.csv)", "b", "b.csv", "csv"},  // the program's own
        {"Excel (*.xlsx)", "c.html", "c.html", "html"},
        {"ASCII Text (*.txt)", "d.CSV", "d.CSV", "csv"},
        {"HTML (*.html)", "e.xlsx", "e.xlsx", "xlsx"},
        {"Excel (*.xlsx)", "f.data", "f.data", "xlsx"},  // not a kind's extension: the filter's kind
        {"iCalendar (*.ics)", "g", "g.ics", "ics"},
        {"Comma Separated Values (*.csv)", "h.txt", "h.txt", "txt"},
    };
    for (const Case& c : cases) {
        int filter = 0;
        DialogSeam::SetNextFileName(QString::fromStdString((dir_ / c.typed).string()), c.filter);
        ExportTable(Target(*t), filter);
        ASSERT_TRUE(fs::exists(dir_ / c.written)) << c.typed << " under " << c.filter;
        EXPECT_EQ(KindOfContent(ReadText(dir_ / c.written)), c.kind) << c.typed << " under " << c.filter;
        // The window proposes the chosen filter next time.
        EXPECT_EQ(ExportFilters()[filter].simplified(), QString(c.filter).simplified());
    }
    EXPECT_FALSE(fs::exists(dir_ / "a"));
    EXPECT_FALSE(fs::exists(dir_ / "c.html.xlsx"));
}

// The real (non-native) save dialog of Qt, offscreen: each filter picked in its list as a person
// picks it, a bare name typed, and the file written in that filter's kind under that extension.
TEST_F(ReportActions, ARealFileDialogWritesTheKindOfEachFilterPicked) {
    auto t = Open(6);
    ASSERT_GT(t->RowCount(), 2);
    const auto expected = DecimalRows(*t);
    DialogSeam::SetRealFileDialogs(true);
    const QStringList filters = ExportFilters();
    for (int i = 0; i < filters.size(); ++i) {
        const QString name = QStringLiteral("picked%1").arg(i);
        bool driven = false;
        QString problem;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            driver.stop();
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!types || !edit) {
                problem = QStringLiteral("the dialog has no file type list or name field");
                dialog->reject();
                return;
            }
            if (types->count() != filters.size()) problem = QStringLiteral("the list has other filters");
            types->setCurrentIndex(i);
            types->activated(i);  // as a click in the list does
            edit->setText(name);
            driven = true;
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the Save button
        });
        driver.start();
        int filter = (i + 1) % static_cast<int>(filters.size());  // another filter proposed
        ExportTable(Target(*t), filter);
        ASSERT_TRUE(driven) << problem.toStdString();
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        const std::string extension(ExportKinds()[static_cast<std::size_t>(i)].Name);
        const fs::path file = dir_ / (name.toStdString() + "." + extension);
        ASSERT_TRUE(fs::exists(file)) << filters[i].toStdString();
        EXPECT_EQ(filter, i);
        const std::string bytes = ReadText(file);
        EXPECT_EQ(KindOfContent(bytes), extension) << filters[i].toStdString();
        if (extension == "csv") {
            EXPECT_EQ(ParseCsv(bytes, 1), expected);
        } else if (extension == "txt" || extension == "html") {
            for (const std::string& cell : expected.back())
                EXPECT_NE(bytes.find(cell.substr(0, cell.find_last_not_of(' ') + 1)), std::string::npos)
                    << cell;
        }
    }
}

// The dialog is told not to ask (it would ask about the bare name, not the one written); the
// program asks once about the final name, extension added, and No leaves the file as it was.
TEST_F(ReportActions, ABareNameAsksAboutTheFileWithItsExtension) {
    auto t = Open(6);
    const fs::path kept = dir_ / "keep.xlsx";
    std::ofstream(kept) << "the user's own workbook";
    int filter = 3;
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "keep").string()), "Excel (*.xlsx)");
    DialogSeam::SetNextAnswer(QMessageBox::No);
    ExportTable(Target(*t), filter);
    EXPECT_TRUE(DialogSeam::LastFileRequest().Options.testFlag(QFileDialog::DontConfirmOverwrite));
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_EQ(DialogSeam::ShownTexts()[0], "The file \"" + QString::fromStdString(kept.string()) +
                                               "\" already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadText(kept), "the user's own workbook");
    EXPECT_FALSE(fs::exists(dir_ / "keep"));
    EXPECT_EQ(filter, 3);  // nothing was exported: the window proposes what it proposed before

    // Yes replaces it; a name that does not exist yet is written without a question.
    DialogSeam::Reset();
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "keep").string()), "Excel (*.xlsx)");
    DialogSeam::SetNextAnswer(QMessageBox::Yes);
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "fresh").string()), "Excel (*.xlsx)");
    ExportTable(Target(*t), filter);
    ExportTable(Target(*t), filter);
    EXPECT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_EQ(ReadText(kept).rfind("PK", 0), 0u);
    EXPECT_EQ(ReadText(dir_ / "fresh.xlsx").rfind("PK", 0), 0u);
    EXPECT_EQ(filter, 0);
}

TEST_F(ReportActions, CancelledExportChangesNothing) {
    auto t = Open(6);
    ASSERT_TRUE(t->MoveToRecord(3));
    int filter = 2;
    DialogSeam::SetNextFileName(QString());
    ExportTable(Target(*t), filter);
    EXPECT_EQ(DialogSeam::LastFileRequest().SelectedFilter, "ASCII Text (*.txt)");
    EXPECT_EQ(filter, 2);
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(formats_.AngleFormat, afmSexagesimal);
}

TEST_F(ReportActions, ExportErrorIsShownAndTheWindowKeepsItsFormats) {
    auto t = Open(6);
    int filter = 3;
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "no such folder" / "x.csv").string()));
    ExportTable(Target(*t), filter);
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_TRUE(DialogSeam::ShownTexts()[0].contains("x.csv")) << DialogSeam::ShownTexts()[0].toStdString();
    EXPECT_EQ(formats_.AngleFormat, afmSexagesimal);
}

// The print question: asked above 1000 rows only; No prints nothing; the current row stays.
TEST_F(ReportActions, PrintAsksAbove1000RowsAndKeepsTheCurrentRow) {
    struct Case {
        int rows;
        QMessageBox::StandardButton answer;
        bool asked;
        bool previewed;
    };
    for (const Case& c :
         {Case{1000, QMessageBox::NoButton, false, true}, Case{1001, QMessageBox::No, true, false},
          Case{1001, QMessageBox::Yes, true, true}}) {
        SetMoonPhases(c.rows);
        auto t = Open(6);
        ASSERT_EQ(t->RowCount(), c.rows);
        ASSERT_TRUE(t->MoveToRecord(700));
        DialogSeam::Reset();
        if (c.answer != QMessageBox::NoButton) DialogSeam::SetNextAnswer(c.answer);
        int pages = 0;
        QString page;
        AnswerNextPreviewBy([&](ReportPreview& preview) {
            pages = preview.Preview()->pageCount();
            preview.Action("actPreviewLast")->trigger();
            page = preview.PageText();
        });
        PrintTable(Target(*t));
        DialogSeam::ClearNextDialogs();
        if (c.asked) {
            ASSERT_EQ(DialogSeam::ShownTexts().size(), 1) << c.rows;
            EXPECT_EQ(DialogSeam::ShownTexts()[0],
                      "As the table contains more than 1000 records, the report generation will take some "
                      "time.\nDo you want to proceed anyway?");
        } else {
            EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty()) << c.rows;
        }
        EXPECT_EQ(pages > 1, c.previewed) << c.rows;
        if (c.previewed) {
            EXPECT_EQ(page, QString("%1 / %1").arg(pages));
        }
        EXPECT_EQ(t->RecNo(), 700);
    }
}

// The pages the report of `t` has on the preview's printer, laid out apart from any preview.
int PagesOnAPrinter(const EventTable& t) {
    Report report(MakeReportContent(GridSnapshot(t), t.Definition().Report,
                                 QString::fromStdString(t.Title()), t.UseET()),
                   t.Definition().Report);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.PageLayout());
    const QRect area = printer.pageLayout().paintRectPixels(printer.logicalDpiX());
    return report.Paginate(printer, area.width(), area.height());
}

// A long preview makes its pages under the progress window, whose Cancel (or Escape) stops it at
// once and returns to the table without a preview; a short one shows no progress window; an
// uncancelled one has every page.
TEST_F(ReportActions, LongPreviewShowsProgressAndCancelReturnsToTheTable) {
    enum class Stop { None, Button, Escape };
    struct Case {
        int rows;
        int cancelAt;  // percent; -1: never
        Stop stop;
        bool progress;
        bool previewed;
    };
    for (const Case& c : {Case{1000, -1, Stop::None, false, true}, Case{10400, -1, Stop::None, true, true},
                          Case{10400, 10, Stop::Button, true, false}, Case{10400, 60, Stop::Button, true, false},
                          Case{10400, 40, Stop::Escape, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, cancel at " << c.cancelAt);
        SetMoonPhases(c.rows);
        auto t = Open(6);
        ASSERT_TRUE(t->MoveToRecord(700));
        const int expectedPages = PagesOnAPrinter(*t);
        DialogSeam::Reset();
        if (c.rows > 1000) DialogSeam::SetNextAnswer(QMessageBox::Yes);

        std::vector<int> before, after;  // progress values up to the cancel and after it
        bool cancelled = false, modal = false;
        TProgressForm::SetTestHook([&](TProgressForm& form) {
            (cancelled ? after : before).push_back(form.Progress());
            modal = form.isModal() && form.CancelButton() != nullptr;
            if (!cancelled && c.cancelAt >= 0 && form.Progress() >= c.cancelAt) {
                cancelled = true;
                if (c.stop == Stop::Button)
                    QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
                else
                    QTest::keyClick(&form, Qt::Key_Escape);
                EXPECT_TRUE(form.Cancelled());
            }
        });
        int pages = -1;
        QString lastPage;
        AnswerNextPreviewBy([&](ReportPreview& preview) {
            pages = preview.Preview()->pageCount();
            preview.Action("actPreviewLast")->trigger();
            lastPage = preview.PageText();
        });
        PrintTable(Target(*t));
        DialogSeam::ClearNextDialogs();

        EXPECT_EQ(!before.empty(), c.progress);
        if (c.progress) {
            EXPECT_TRUE(modal);
            EXPECT_TRUE(std::is_sorted(before.begin(), before.end()));
            EXPECT_LT(before.front(), 5);
        }
        EXPECT_TRUE(after.empty()) << "progress went on after Cancel: " << after.size() << " values";
        if (c.previewed) {
            EXPECT_EQ(pages, expectedPages);
            EXPECT_EQ(lastPage, QString("%1 / %1").arg(expectedPages));
            if (c.progress) {
                EXPECT_EQ(before.back(), 100);
            }
        } else {
            EXPECT_EQ(pages, -1) << "a cancelled preview was shown";
            EXPECT_LT(before.back(), 100);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && qobject_cast<TProgressForm*>(w)) << "progress window left open";
        EXPECT_EQ(t->RecNo(), 700);
    }
}

TEST_F(ReportActions, ClipboardGetsTheSelectedRectangleOrTheCurrentCell) {
    auto t = Open(6);
    ASSERT_GE(t->RowCount(), 3);
    QStandardItemModel grid(t->RowCount(), t->ColumnCount());
    QItemSelectionModel selection(&grid);
    selection.setCurrentIndex(grid.index(2, 4), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(SelectionText(*t, selection).toStdString(), t->Cell(2, 4));

    // A 2 x 3 range picked from its lower right corner.
    selection.select(QItemSelection(grid.index(2, 3), grid.index(1, 1)), QItemSelectionModel::ClearAndSelect);
    const std::string expected = t->Cell(1, 1) + "\t" + t->Cell(1, 2) + "\t" + t->Cell(1, 3) + "\n" +
                                 t->Cell(2, 1) + "\t" + t->Cell(2, 2) + "\t" + t->Cell(2, 3);
    EXPECT_EQ(SelectionText(*t, selection).toStdString(), expected);
    CopySelectionToClipboard(*t, selection);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
}

}  // namespace
}  // namespace corvane::gui
