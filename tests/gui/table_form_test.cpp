#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "gui/event_table_model.hpp"
#include "gui/two_row_header.hpp"
#include "gui_fixture.hpp"

namespace corvane::gui::test {
namespace {

QStringList ActionNames(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* a : actions) names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return names;
}

TEST_F(GuiTest, TheModelPassesQtsModelTesterOnEveryTable) {
    ASSERT_NE(Start(), nullptr);
    for (int n = 0; n < 10; ++n) {
        EventTableModel* model = Form(n).Model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // Resets through the core: a new selection range, the time scale, an empty result.
        Form(n).Table().SetStart(1950);
        Form(n).Table().SetUseET(true);
        Form(n).Table().SetStop(1950);
        Form(n).Table().SetStop(2100);
        Form(n).Table().Last();
        ASSERT_EQ(model->rowCount(), Form(n).Table().RowCount()) << n;
        ASSERT_EQ(model->columnCount(), Form(n).Table().ColumnCount()) << n;
    }
}

TEST_F(GuiTest, CellsComeFromTheTableWithTheirAlignmentAndColours) {
    ASSERT_NE(Start(), nullptr);
    TableForm& w = Form(0);
    const EventTable& t = w.Table();
    ASSERT_GE(t.RowCount(), 2);
    EventTableModel* m = w.Model();
    for (int c = 0; c < t.ColumnCount(); ++c)
        EXPECT_EQ(m->index(1, c).data().toString().toStdString(), t.Cell(1, c)) << c;
    EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(m->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(m->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    EXPECT_EQ(m->index(0, 9).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_EQ(m->index(0, 14).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    // The current row is painted in its colour and follows the table.
    EXPECT_EQ(m->index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 240, 202));
    Form(0).Action("actLast")->trigger();
    EXPECT_EQ(w.Grid()->currentIndex().row(), t.RowCount() - 1);
    EXPECT_EQ(m->index(t.RowCount() - 1, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 240, 202));
    EXPECT_FALSE(m->index(0, 4).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(w.StatusPanelText(0), QStringLiteral("rec. %1 of %1").arg(t.RowCount()));
    // A click in the grid moves the table.
    w.Grid()->setCurrentIndex(m->index(1, 2));
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(w.StatusPanelText(0), QStringLiteral("rec. 2 of %1").arg(t.RowCount()));
    // Read-only cells, rows 19 pixels high, no row header.
    EXPECT_FALSE(m->flags(m->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(w.Grid()->verticalHeader()->defaultSectionSize(), 19);
    EXPECT_FALSE(w.Grid()->verticalHeader()->isVisible());
}

TEST_F(GuiTest, WindowFrameCaptionsActionsToolbarAndMenusFollowTheCatalogue) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(Form(0).windowTitle(),
              "Corvane Astronomical Tables: Conjunctions of the inferior planets with the Sun");
    EXPECT_EQ(Form(0).objectName(), "TForm_00");
    struct ActionCase {
        const char* name;
        const char* caption;
        const char* shortcut;
        const char* hint;
    };
    const ActionCase actions[] = {
        {"actFirst", "Goto first record", "", "Goto first record"},
        {"actGoto", "&Go to...", "Ctrl+G", "Go to..."},
        {"actLast", "Goto last record", "", "Goto last record"},
        {"actSort", "Sort table", "F7", "Sort table..."},
        {"actPrint", "Print...", "Ctrl+P", "Print..."},
        {"actExport", "Export data ...", "", "Export data ..."},
        {"actDataSelection", "&Data selection...", "Ctrl+D", "Body and time range selection..."},
        {"actRunInZR", "Run in Corvane Ephemeris", "F9", "Run in Corvane Ephemeris"},
        {"actCopyToClipboard", "Copy", "Ctrl+C", "Copy selection to clipboard"},
        {"actDocumentation", "Documentation", "F1", "Show documentation"},
        {"actClose", "Close", "Ctrl+F4", "Close window"},
        {"actChart", "Chart...", "Ctrl+K", "Chart of the selection..."},
    };
    for (const ActionCase& c : actions) {
        QAction* a = Form(0).Action(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), c.caption);
        EXPECT_EQ(a->shortcut(), QKeySequence(c.shortcut)) << c.name;
        EXPECT_EQ(a->toolTip(), c.hint);
    }
    EXPECT_EQ(Form(1).Action("actSort")->text(), "Sort table...");
    EXPECT_EQ(Form(5).Action("actSort"), nullptr);
    EXPECT_EQ(Form(5).Action("actDataSelection")->text(), "&Time range...");
    EXPECT_EQ(Form(5).Action("actDataSelection")->toolTip(), "Time range selection...");
    EXPECT_FALSE(Form(5).Action("actRunInZR")->isEnabled());  // no companion found

    const QStringList toolbar = ActionNames(Form(0).findChild<QToolBar*>()->actions());
    EXPECT_EQ(toolbar.join(' '),
              "actFirst actGoto actLast actSort | actPrint | actExport | actDataSelection "
              "actRunInZR | actCopyToClipboard | actDocumentation | actClose | actChart");
    EXPECT_EQ(Form(0).findChild<QToolBar*>()->height(), 26);
    EXPECT_EQ(ActionNames(Form(5).findChild<QMenu*>("ContextMenu")->actions()).join(' '),
              "actCopyToClipboard | actDataSelection actGoto | actExport actRunInZR | actClose | actChart");
    EXPECT_EQ(ActionNames(Form(0).findChild<QMenu*>("ContextMenu")->actions()).join(' '),
              "actCopyToClipboard | actDataSelection actGoto actSort | actExport actRunInZR | actClose | "
              "actChart");

    // Status bar panels: at least the catalogue's widths (wider where the font needs it), and the
    // alignment per window.
    struct PanelCase {
        int table;
        int widths[5];
        bool centred;
    };
    const PanelCase panels[] = {{0, {110, 110, 120, 30, 50}, true},
                                {1, {110, 110, 100, 30, 40}, false},
                                {6, {110, 110, 100, 30, 50}, true}};
    for (const PanelCase& p : panels) {
        for (int i = 0; i < 5; ++i) {
            auto* label = Form(p.table).findChild<QLabel*>(QStringLiteral("Panel%1").arg(i));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->width(), p.widths[i]) << p.table << " panel " << i;
            if (i < 4) {
                EXPECT_EQ(label->alignment().testFlag(Qt::AlignHCenter), p.centred) << p.table;
            }
        }
    }
}

// A press on the lower header row at the middle of a column.
void PressHeader(TableForm& w, int column, bool upperRow = false) {
    auto* header = static_cast<TwoRowHeaderView*>(w.Grid()->horizontalHeader());
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    const int y = upperRow ? header->RowHeight() / 2 : header->height() - header->RowHeight() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(x, y));
}

TEST_F(GuiTest, HeaderClicksSortLowerRowAndLeftHalfOfMergedHeaders) {
    ASSERT_NE(Start(), nullptr);
    struct Case {
        int table;
        int column;
        bool upperRow;
        const char* order;
    };
    const Case cases[] = {
        {0, 5, false, "l asc"},           {0, 5, false, "l desc"},
        {0, 3, false, "JD desc"},         {0, 9, true, "JD desc"},  // the upper row does not sort
        {1, 8, false, "Elongation asc"},                            // left half of the merged "Elongation"
        {1, 9, false, "Elongation asc"},                            // right half: nothing
        {7, 12, false, "Elongation asc"}, {7, 13, false, "Elongation asc"},
        {5, 0, false, "Year desc"},       {6, 0, false, "Type asc"},
    };
    for (const Case& c : cases) {
        Form(c.table).show();
        PressHeader(Form(c.table), c.column, c.upperRow);
        EXPECT_EQ(Form(c.table).Table().Order(), c.order) << c.table << " column " << c.column;
    }
    EXPECT_EQ(Form(6).StatusPanelText(2), "Phase (asc)");
}

TEST_F(GuiTest, TwoRowHeadersAndStationColumnsFollowTheLastQuery) {
    ASSERT_NE(Start(), nullptr);
    TableForm& w = Form(0);
    auto* header = static_cast<TwoRowHeaderView*>(w.Grid()->horizontalHeader());
    EXPECT_EQ(header->height(), 2 * header->RowHeight());
    EXPECT_EQ(static_cast<TwoRowHeaderView*>(Form(6).Grid()->horizontalHeader())->height(),
              header->RowHeight());
    EXPECT_EQ(w.Model()->headerData(9, Qt::Horizontal, EventTableModel::HeaderGroupRole).toString(), "");
    TTableState s = w.Table().State();
    s.ConjType = 2;
    s.Bodies = {0, 1};
    w.Table().ApplyDataSelection(s);
    EXPECT_EQ(w.Model()->headerData(9, Qt::Horizontal, EventTableModel::HeaderGroupRole).toString(),
              "Furthest to Earth");
    for (int c = 12; c < 20; ++c) EXPECT_TRUE(w.Grid()->isColumnHidden(c)) << c;
    s.ConjType = 3;
    w.Table().ApplyDataSelection(s);
    EXPECT_EQ(w.Model()->headerData(9, Qt::Horizontal, EventTableModel::HeaderGroupRole).toString(),
              "Nearest/furthest to Earth");
    for (int c = 12; c < 20; ++c) EXPECT_FALSE(w.Grid()->isColumnHidden(c)) << c;
    // Columns are at least as wide as their texts.
    const QFontMetrics fm(w.Grid()->font());
    for (int c = 0; c < 12; ++c)
        EXPECT_GE(w.Grid()->columnWidth(c), fm.horizontalAdvance(w.Model()->index(0, c).data().toString()))
            << c;
}

// A press falls into the panel under it: each panel from its left edge to its last pixel, the
// panels side by side from the bar's left edge, nothing right of the last one.
TEST_F(GuiTest, StatusPanelUnderTheMouse) {
    ASSERT_NE(Start(), nullptr);
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        TableForm& w = Form(n);
        w.show();
        int left = 0;
        for (int i = 0; i < 5; ++i) {
            const auto* label = w.findChild<QLabel*>(QStringLiteral("Panel%1").arg(i));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->geometry().left(), left) << i;
            EXPECT_EQ(w.StatusPanelAt(left), i);
            EXPECT_EQ(w.StatusPanelAt(left + label->width() - 1), i);
            left += label->width();
        }
        EXPECT_EQ(w.StatusPanelAt(left), -1);
    }
}

TEST_F(GuiTest, StatusPanelsRunTheirActions) {
    ASSERT_NE(Start(), nullptr);
    TableForm& w = Form(6);
    w.show();
    EXPECT_EQ(w.StatusPanelText(1), "1900.00 - 2100.00");
    EXPECT_EQ(w.StatusPanelText(2), "Date/time (asc)");
    w.StatusBarPressed(w.findChild<QLabel*>("Panel4")->geometry().center().x());  // panel 4: nothing
    w.StatusBarPressed(2000);  // right of all panels: nothing
    EXPECT_EQ(w.StatusPanelText(3), "UT");
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

}  // namespace
// Window 01: the one-letter column of the elongation's side (E/W) is at least as wide as the
// caption above it shares out to it, and the two columns together hold "Elongation" whole.
TEST_F(GuiTest, TheElongationSideColumnOfWindow01IsWideEnoughForItsCaption) {
    ASSERT_NE(Start(), nullptr);
    TableForm& form = Form(1);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_GT(form.Table().RowCount(), 0);
    ASSERT_EQ(form.Table().Cell(0, 9).size(), 1u);  // "E" or "W"
    const QFontMetrics heads(form.Grid()->horizontalHeader()->font());
    const int side = form.Grid()->columnWidth(9);
    const int both = form.Grid()->columnWidth(8) + side;
    EXPECT_GE(both, heads.horizontalAdvance(QStringLiteral("Elongation"))) << both;
    EXPECT_GE(side, heads.horizontalAdvance(QStringLiteral("E/W")) + 8) << side;
}

}  // namespace corvane::gui::test
