// The table windows with the user's place: the local columns in the grid and its header, the
// model tester over them, the check of the data selection, and the grid as before without a place.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "gui/event_table_model.hpp"
#include "gui/table_dialog_widgets.hpp"
#include "gui/table_dialogs.hpp"
#include "gui/two_row_header.hpp"
#include "gui_fixture.hpp"
#include "modal_dialog.hpp"

namespace corvane::gui::test {
namespace {

const sky::UserPlace kBerlin{"Berlin", {52.52, 13.405, 34}, "Europe/Berlin"};

// What Qt's model tester reports while it is installed.
QStringList modelTestReports;
void RecordModelTest(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category != nullptr && QString::fromLatin1(context.category).startsWith("qt.modeltest"))
        modelTestReports << message;
}

TEST_F(GuiTest, LocalColumnsFollowTheTablesOwnOnceAPlaceIsSet) {
    ASSERT_NE(Start(), nullptr);
    modelTestReports.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordModelTest);
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (int n = 0; n < 10; ++n)
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            Form(n).Model(), QAbstractItemModelTester::FailureReportingMode::Warning));
    Main().workspace().SetUserPlace(kBerlin);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        TableForm& w = Form(n);
        EventTable& t = w.Table();
        EventTableModel* m = w.Model();
        ASSERT_GT(t.LocalColumnCount(), 0);
        ASSERT_EQ(m->columnCount(), t.ColumnCount() + t.LocalColumnCount());
        auto* header = dynamic_cast<TwoRowHeaderView*>(w.Grid()->horizontalHeader());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->HeaderRows(), 2);
        EXPECT_EQ(header->height(), 2 * header->RowHeight());
        const int first = t.ColumnCount();
        EXPECT_EQ(m->headerData(first, Qt::Horizontal, EventTableModel::HeaderGroupRole).toString(),
                  "Seen from Berlin");
        EXPECT_EQ(m->headerData(first, Qt::Horizontal).toString().toStdString(), t.LocalHeaderText(0));
        for (int i = 0; i < t.LocalColumnCount(); ++i) {
            EXPECT_FALSE(w.Grid()->isColumnHidden(first + i)) << i;
            // Wide enough for the widest text of the column.
            EXPECT_GE(w.Grid()->columnWidth(first + i), w.Grid()->fontMetrics().horizontalAdvance(
                                                            QString::fromStdString(t.LocalColumn(i).Widest)))
                << i;
        }
        if (t.RowCount() > 0) {
            const int last = m->columnCount() - 1;
            EXPECT_EQ(m->index(0, last).data().toString().toStdString(),
                      t.LocalCell(0, t.LocalColumnCount() - 1));
            EXPECT_EQ(m->index(0, last).data(Qt::ForegroundRole).value<QColor>(),
                      EventTableModel::LocalColumnColour());
        }
        // Resets through the core with the local columns shown, a header click on one of them.
        t.SetUseET(true);
        t.HeaderClick(first + t.LocalColumnCount() - 1);
        t.SetStop(t.Start());
    }
    Main().workspace().SetUserPlace(std::nullopt);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Form(n).Model()->columnCount(), Form(n).Table().ColumnCount());
        auto* header = dynamic_cast<TwoRowHeaderView*>(Form(n).Grid()->horizontalHeader());
        EXPECT_EQ(header->HeaderRows(), Form(n).Table().Definition().HeaderRows);
    }
    testers.clear();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(modelTestReports.isEmpty()) << modelTestReports.join('\n').toStdString();
}

// The data selection offers "Only events seen from Berlin" once the place is set, checked as the
// table stands; the check reaches the table.
TEST_F(GuiTest, DataSelectionOffersTheEventsSeenFromThePlace) {
    ASSERT_NE(Start(), nullptr);
    EventTable& t = Form(9).Table();
    const auto seenCheck = [](QDialog& d) {
        return d.findChild<QCheckBox*>(QStringLiteral("SeenOnlyCheck"));
    };
    DriveModal([&] { return ExecDataSelection(nullptr, t); },
               [&](QDialog& d) { EXPECT_EQ(seenCheck(d), nullptr); });
    Main().workspace().SetUserPlace(kBerlin);
    ASSERT_TRUE(DriveModal([&] { return ExecDataSelection(nullptr, t); },
                           [&](QDialog& d) {
                               QCheckBox* check = seenCheck(d);
                               ASSERT_NE(check, nullptr);
                               EXPECT_EQ(check->text(), "Only events seen from Berlin");
                               EXPECT_FALSE(check->isChecked());
                               check->setChecked(true);
                               dynamic_cast<TDataSelectionDlg&>(d).OkButton()->click();
                           }));
    EXPECT_TRUE(t.State().SeenOnly);
    for (int r = 0; r < t.RowCount(); ++r) EXPECT_TRUE(t.RowSeen(r)) << r;
    DriveModal([&] { return ExecDataSelection(nullptr, t); },
               [&](QDialog& d) { EXPECT_TRUE(seenCheck(d) != nullptr && seenCheck(d)->isChecked()); });
    // The equinoxes and solstices are no events one sees: their time range dialog has no check.
    DriveModal([&] { return ExecDataSelection(nullptr, Form(5).Table()); },
               [&](QDialog& d) { EXPECT_EQ(seenCheck(d), nullptr); });
}

// A long search shows a progress dialog whose Cancel leaves every event of the selection listed.
TEST_F(GuiTest, CancelInTheProgressDialogLeavesTheFilterOff) {
    ASSERT_NE(Start(), nullptr);
    Main().workspace().SetUserPlace(kBerlin);
    TableForm& w = Form(8);
    EventTable& t = w.Table();
    const int rows = t.RowCount();
    ASSERT_GE(rows, 2);
    w.SetLocalProgressDelay(0);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("LocalProgress"));
        shown = progress != nullptr && progress->isVisible();
        if (progress != nullptr) progress->cancel();
    });
    TTableState s = t.State();
    s.SeenOnly = true;
    t.ApplyDataSelection(s);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(t.State().SeenOnly);
    EXPECT_EQ(t.RowCount(), rows);
    EXPECT_NE(t.TakeLocalNotice().find("was cancelled"), std::string::npos);
    EXPECT_EQ(w.findChild<QProgressDialog*>(QStringLiteral("LocalProgress")), nullptr);
}

// Ephemeris files that are not there: the local cells stay empty and the window says why, once.
TEST_F(GuiTest, LocalColumnsThatCannotBeComputedAreSaidOnce) {
    ASSERT_NE(Start(), nullptr);
    TLocalSky missing(kBerlin, (root_ / "no ephemeris").string());
    TableForm& w = Form(6);
    w.Table().SetLocalSky(&missing);
    ASSERT_GT(w.Table().RowCount(), 1);
    const int local = w.Table().ColumnCount() + 1;
    DialogSeam::Reset();
    EXPECT_EQ(w.Model()->index(0, local).data().toString(), "");
    EXPECT_EQ(w.Model()->index(1, local).data().toString(), "");
    QCoreApplication::processEvents();
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_TRUE(DialogSeam::ShownTexts().front().contains("Swiss Ephemeris"))
        << DialogSeam::ShownTexts().front().toStdString();
    w.Table().SetLocalSky(nullptr);
    TLocalSky fine(kBerlin);  // the library's folder back for the tests that follow
}

}  // namespace
}  // namespace corvane::gui::test
