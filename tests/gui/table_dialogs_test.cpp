// The dialogs of the table windows driven as a user drives them: typed texts, check boxes, OK,
// Escape, double clicks; refusals read back from the dialog seam.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../tables/table_fixture.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/table_dialog_widgets.hpp"
#include "gui/table_dialogs.hpp"
#include "modal_dialog.hpp"
#include "tables/window_dialog_rules.hpp"
#include "timecore/number_text.hpp"

namespace corvane::gui {
namespace {

class TableDialogsTest : public test::TablesTest {
  protected:
    void SetUp() override {
        test::TablesTest::SetUp();
        DialogSeam::Reset();
    }
    void TearDown() override {
        DialogSeam::Reset();
        test::TablesTest::TearDown();
    }

    template <class Exec>
    static bool WithModal(Exec exec, std::function<void(QDialog&)> drive) {
        return DriveModal(exec, std::move(drive));
    }

    // Shows a dialog non-modally and makes it the active window, so that focus can be read.
    static void ShowActive(QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    static void SetChecks(QListWidget* list, std::initializer_list<bool> checks) {
        int row = 0;
        for (bool on : checks) list->item(row++)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static std::vector<bool> Checks(const QListWidget* list) {
        std::vector<bool> out;
        for (int row = 0; row < list->count(); ++row)
            out.push_back(list->item(row)->checkState() == Qt::Checked);
        return out;
    }
    static std::vector<int> SelectedRows(const QListWidget* list) {
        std::vector<int> rows;
        for (const QListWidgetItem* item : list->selectedItems()) rows.push_back(list->row(item));
        return rows;
    }
    static QStringList Captions(const QListWidget* list) {
        QStringList out;
        for (int row = 0; row < list->count(); ++row) out << list->item(row)->text();
        return out;
    }
    // Focus to the edit (the edit left before reads its text), then the keys.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

// What each window's dialog offers: caption, group boxes and check lists, filled from the table.
TEST_F(TableDialogsTest, EachWindowShowsItsDialogFilledFromTheTable) {
    struct Case {
        int window;
        const char* dialogClass;
        QStringList groupTitles;
        std::vector<QStringList> lists;
        std::vector<std::vector<bool>> checks;
        bool saros;
    };
    const Case cases[] = {
        {0,
         "TDataSelectionDlg4",
         {"Time range", "Bodies", ""},
         {{"Mercury", "Venus"}, {"Inferior", "Superior"}},
         {{false, true}, {true, true}},  // the initial kind 0 lists both kinds
         false},
        {1,
         "TDataSelectionDlg2",
         {"Time range", "Bodies", ""},
         {{"Mercury", "Venus"}, {"Eastern", "Western"}},
         {{false, true}, {true, true}},
         false},
        {2,
         "TDataSelectionDlg1",
         {"Time range", "Bodies"},
         {{"Mars", "Jupiter", "Saturn", "Uranus", "Neptune"}},
         {{true, false, false, false, false}},
         false},
        {4,
         "TDataSelectionDlg5",
         {"Time range", "Bodies", ""},
         {{"Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"},
          {"Aphelia", "Perihelia"}},
         {{false, false, false, true, false, false, false, false}, {false, true}},
         false},
        {6,
         "TDataSelectionDlg3",
         {"Time range", "Phases"},
         {{"New Moon", "First Quarter", "Full Moon", "Last Quarter"}},
         {{true, true, true, true}},
         false},
        {8,
         "TDataSelectionDlg8",
         {"Time range", "Eclipse Types", "Saros"},
         {{"Total", "Annular", "Hybrid", "Partial"}},
         {{true, true, true, true}},
         true},
        {9,
         "TDataSelectionDlg9",
         {" Time range ", " Eclipse Types ", " Saros "},
         {{"Total", "Partial", "Penumbral"}},
         {{true, true, false}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto table = Open(c.window);
        auto rules = MakeDataSelectionDialog(*table);
        auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), c.dialogClass);
        EXPECT_EQ(dialog->windowTitle(), "Data Selection");
        QStringList titles;
        for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) titles << box->title();
        EXPECT_EQ(titles, c.groupTitles);
        ASSERT_EQ(dialog->CheckListCount(), c.lists.size());
        for (std::size_t i = 0; i < c.lists.size(); ++i) {
            EXPECT_EQ(Captions(dialog->CheckList(i)), c.lists[i]);
            EXPECT_EQ(Checks(dialog->CheckList(i)), c.checks[i]);
        }
        EXPECT_EQ(dialog->StartEdit()->text(), "1900.00");
        EXPECT_EQ(dialog->StopEdit()->text(), "2100.00");
        EXPECT_EQ(dialog->SarosEdit() != nullptr, c.saros);
        if (c.saros) {
            EXPECT_EQ(dialog->SarosEdit()->text(), "");  // all series
        }
        EXPECT_EQ(dialog->OkButton()->text(), "OK");
        EXPECT_TRUE(dialog->OkButton()->isDefault());
        EXPECT_EQ(dialog->CancelButton()->text(), "Cancel");
    }
}

TEST_F(TableDialogsTest, OpensWithTheStartTextSelected) {
    auto table = Open(6);
    auto rules = MakeDataSelectionDialog(*table);
    auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
    ShowActive(*dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog->StartEdit());
    EXPECT_EQ(dialog->StartEdit()->selectedText(), "1900.00");
}

// Window 00: exactly 1000 years pass; a little more is refused with the span message, the focus
// back on "Start" with its text selected, and the dialog stays open.
TEST_F(TableDialogsTest, SpanOfWindow00IsLimitedTo1000Years) {
    auto table = Open(0);
    auto rules = MakeDataSelectionDialog(*table);
    auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
    ShowActive(*dialog);
    SetChecks(dialog->ListFor(TDialogFocus::dfKindList), {true, true});

    Type(dialog->StartEdit(), "1000.5");
    Type(dialog->StopEdit(), "2000.51");
    dialog->StopEdit()->setFocus();
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_EQ(DialogSeam::ShownTexts(),
              QStringList{"The selected time range exceeds the maximum value of 1000 years."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog->StartEdit());
    EXPECT_EQ(dialog->StartEdit()->selectedText(), "1000.50");

    Type(dialog->StopEdit(), "2000.50");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_DOUBLE_EQ(rules->Start(), 1000.5);
    EXPECT_DOUBLE_EQ(rules->Stop(), 2000.5);
}

// The checks of the criteria come before the span, each with its own message and focus.
TEST_F(TableDialogsTest, EmptyCriteriaAreRefusedWithTheirFocus) {
    struct Case {
        int window;
        std::size_t list;  // the list to clear
        const char* message;
        TDialogFocus focus;
    };
    const Case cases[] = {
        {0, 0, "At least one body must be selected.", TDialogFocus::dfBodyList},
        {0, 1, "Please select at least one: inferior and/or superior conjunctions.",
         TDialogFocus::dfKindList},
        {1, 1, "Please select at least one: eastern and/or western elongations.", TDialogFocus::dfKindList},
        {2, 0, "At least one body must be selected.", TDialogFocus::dfUnchanged},
        {6, 0, "The phase selection is empty.", TDialogFocus::dfPhaseList},
        {7, 0, "The selection is empty.", TDialogFocus::dfPairList},
        {9, 0, "The eclipse type selection is empty.", TDialogFocus::dfTypeList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DialogSeam::Reset();
        auto table = Open(c.window);
        auto rules = MakeDataSelectionDialog(*table);
        auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
        ShowActive(*dialog);
        for (std::size_t i = 0; i < dialog->CheckListCount(); ++i) {  // everything checked ...
            QListWidget* list = dialog->CheckList(i);
            for (int row = 0; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Checked);
        }
        QListWidget* emptied = dialog->CheckList(c.list);  // ... but the list under test
        for (int row = 0; row < emptied->count(); ++row) emptied->item(row)->setCheckState(Qt::Unchecked);
        dialog->StopEdit()->setFocus();

        dialog->OkButton()->click();
        EXPECT_EQ(DialogSeam::ShownTexts(), QStringList{c.message});
        EXPECT_TRUE(dialog->isVisible());
        QWidget* expected = c.focus == TDialogFocus::dfUnchanged ? static_cast<QWidget*>(dialog->StopEdit())
                                                                 : dialog->ListFor(c.focus);
        EXPECT_EQ(QApplication::focusWidget(), expected);
        dialog->reject();
    }
}

// The check lists work from the keyboard too: Space toggles the current item.
TEST_F(TableDialogsTest, SpaceTogglesACheckListItem) {
    auto table = Open(6);
    auto rules = MakeDataSelectionDialog(*table);
    auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
    ShowActive(*dialog);
    QListWidget* phases = dialog->CheckList(0);
    phases->setFocus();
    phases->setCurrentRow(2);
    QTest::keyClick(phases, Qt::Key_Space);
    EXPECT_EQ(Checks(phases), (std::vector<bool>{true, true, false, true}));
    EXPECT_FALSE(dynamic_cast<MoonPhaseSelection&>(*rules).Phases().Contains(2));
}

// Window 07: the span follows the checked pairs when OK is pressed.
TEST_F(TableDialogsTest, PairsOfWindow07SetTheSpan) {
    struct Case {
        int pair;  // row in the list
        const char* start;
        const char* stop;
        QStringList refusals;
    };
    const Case cases[] = {
        {0, "0", "2000", {}},
        {0, "0", "2001", {"The selected time range exceeds the maximum value of 2000 years."}},
        {4, "-1000", "2000", {}},
        {4, "-1000", "2001", {"The selected time range exceeds the maximum value of 3000 years."}},
        {8, "-3000", "3000", {}},
    };
    for (const Case& c : cases) {
        DialogSeam::Reset();
        auto table = Open(7);
        auto rules = MakeDataSelectionDialog(*table);
        auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
        QListWidget* pairs = dialog->ListFor(TDialogFocus::dfPairList);
        SCOPED_TRACE(pairs->item(c.pair)->text().toStdString());
        for (int row = 0; row < pairs->count(); ++row)
            pairs->item(row)->setCheckState(row == c.pair ? Qt::Checked : Qt::Unchecked);
        Type(dialog->StartEdit(), c.start);
        Type(dialog->StopEdit(), c.stop);
        dialog->OkButton()->click();
        EXPECT_EQ(DialogSeam::ShownTexts(), c.refusals);
        EXPECT_EQ(dialog->result(), c.refusals.isEmpty() ? QDialog::Accepted : QDialog::Rejected);
    }
}

// Through the window's command: typed years out of order are swapped, a year beyond 3000 keeps
// the previous value, and the table runs its query with the new selection.
TEST_F(TableDialogsTest, DataSelectionOfTheWindowSwapsAndApplies) {
    auto table = Open(2);
    const bool applied = WithModal([&] { return ExecDataSelection(nullptr, *table); },
                                   [&](QDialog& d) {
                                       auto& dialog = dynamic_cast<TDataSelectionDlg&>(d);
                                       EXPECT_EQ(dialog.objectName(), "TDataSelectionDlg1");
                                       Type(dialog.StartEdit(), "2050");
                                       Type(dialog.StopEdit(), "1950");
                                       EXPECT_EQ(dialog.StartEdit()->text(), "2050.00");  // read when left
                                       SetChecks(dialog.CheckList(0), {true, true, false, false, false});
                                       Type(dialog.StartEdit(), "3500");  // ignored: the start stays 2050
                                       QTest::keyClick(dialog.StartEdit(), Qt::Key_Return);
                                   });
    EXPECT_TRUE(applied);
    EXPECT_EQ(table->Start(), 1950.0L);
    EXPECT_EQ(table->Stop(), 2050.0L);
    EXPECT_TRUE(table->State().Bodies.Contains(3));
    EXPECT_TRUE(table->State().Bodies.Contains(4));
    EXPECT_FALSE(table->State().Bodies.Contains(5));
    EXPECT_NE(table->SQL().find("Body"), std::string::npos);
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

TEST_F(TableDialogsTest, EscapeChangesNothing) {
    auto table = Open(6);
    const TTableState before = table->State();
    const bool applied = WithModal([&] { return ExecDataSelection(nullptr, *table); },
                                   [&](QDialog& d) {
                                       auto& dialog = dynamic_cast<TDataSelectionDlg&>(d);
                                       Type(dialog.StartEdit(), "1950");
                                       SetChecks(dialog.CheckList(0), {false, false, true, false});
                                       QTest::keyClick(&dialog, Qt::Key_Escape);
                                       EXPECT_FALSE(dialog.isVisible());
                                   });
    EXPECT_FALSE(applied);
    EXPECT_EQ(table->State(), before);
}

// "Saros number": erased selects all series, "abc" keeps the number before, an integer is taken.
TEST_F(TableDialogsTest, SarosEditOfTheEclipseDialogs) {
    struct Case {
        int before;
        const char* typed;
        int after;
        const char* shown;  // the edit after leaving it
    };
    const Case cases[] = {{145, "", -100, ""},
                          {145, "  ", -100, ""},
                          {145, "abc", 145, "abc"},
                          {-100, "120", 120, "120"},
                          {-100, "-13", -13, "-13"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto table = Open(8);
        table->SetSaros(c.before);
        auto rules = MakeDataSelectionDialog(*table);
        auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
        ShowActive(*dialog);
        dialog->SarosEdit()->setFocus();
        Type(dialog->SarosEdit(), c.typed);
        dialog->StartEdit()->setFocus();  // leaving the edit reads it
        EXPECT_EQ(dialog->SarosEdit()->text(), c.shown);
        dialog->OkButton()->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(DataSelectionResult(*table, *rules).Saros, c.after);
    }
}

TEST_F(TableDialogsTest, SarosNumberReachesTheTable) {
    auto table = Open(9);
    ASSERT_TRUE(WithModal([&] { return ExecDataSelection(nullptr, *table); },
                          [&](QDialog& d) {
                              auto& dialog = dynamic_cast<TDataSelectionDlg&>(d);
                              Type(dialog.SarosEdit(), "133");
                              dialog.OkButton()->click();
                          }));
    EXPECT_EQ(table->State().Saros, 133);
}

// Window 09 opens with the types of value 15 (total, annular, hybrid, partial): "Total" and
// "Partial" checked; one click keeps only the lunar types that are checked.
TEST_F(TableDialogsTest, LunarTypeClickDropsTheSolarMembers) {
    auto table = Open(9);
    auto rules = MakeDataSelectionDialog(*table);
    auto dialog = std::make_unique<TDataSelectionDlg>(*rules);
    auto& eclipses = dynamic_cast<EclipseSelection&>(*rules);
    ASSERT_EQ(Checks(dialog->CheckList(0)), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(eclipses.EclTypes().Contains(etAnnular));
    dialog->CheckList(0)->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(Checks(dialog->CheckList(0)), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(eclipses.EclTypes().Contains(etPenumbral));
    EXPECT_FALSE(eclipses.EclTypes().Contains(etAnnular));
    EXPECT_FALSE(eclipses.EclTypes().Contains(etHybrid));
}

// In every dialog with year edits, a text that is no year of the span gives way to the previous
// value with two decimals as soon as the edit is left, and OK then uses that value.
TEST_F(TableDialogsTest, RejectedYearTextsRevertWhenTheEditIsLeft) {
    struct Step {
        const char* typed;
        const char* shown;
    };
    const std::vector<Step> steps = {{"abc", "1950.00"},
                                     {"3500", "1950.00"},
                                     {"-3000.5", "1950.00"},
                                     {"2024.5", "2024.50"},
                                     {"", "2024.50"}};
    // Each dialog with its year edits and a widget to leave them for.
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<QDialog>(std::vector<QLineEdit*>&, QWidget*&)> make;
    };
    auto table05 = Open(5), table06 = Open(6);
    TTimeRangeDlgRules timeRange = MakeTimeRangeDialog(*table05);
    TGotoDlgRules go = MakeGotoDialog(*table06);
    std::unique_ptr<DataSelectionRules> selection = MakeDataSelectionDialog(*table06);
    const std::vector<Dialog> dialogs = {
        {"data selection",
         [&](std::vector<QLineEdit*>& edits, QWidget*& elsewhere) -> std::unique_ptr<QDialog> {
             auto d = std::make_unique<TDataSelectionDlg>(*selection);
             edits = {d->StartEdit(), d->StopEdit()};
             elsewhere = d->CheckList(0);
             return d;
         }},
        {"time range",
         [&](std::vector<QLineEdit*>& edits, QWidget*& elsewhere) -> std::unique_ptr<QDialog> {
             auto d = std::make_unique<TTimeRangeDlg>(timeRange);
             edits = {d->StartEdit(), d->StopEdit()};
             elsewhere = d->OkButton();
             return d;
         }},
        {"go to",
         [&](std::vector<QLineEdit*>& edits, QWidget*& elsewhere) -> std::unique_ptr<QDialog> {
             auto d = std::make_unique<TGotoDlg>(go);
             edits = {d->EpochEdit()};
             elsewhere = d->OkButton();
             return d;
         }},
    };
    for (const Dialog& d : dialogs) {
        std::vector<QLineEdit*> edits;
        QWidget* elsewhere = nullptr;
        const std::unique_ptr<QDialog> dialog = d.make(edits, elsewhere);
        ShowActive(*dialog);
        for (QLineEdit* edit : edits) {
            Type(edit, "1950");
            elsewhere->setFocus();
            ASSERT_EQ(edit->text().toStdString(), "1950.00") << d.name;
            for (const Step& s : steps) {
                // Erased by the keyboard, as a user erases, then typed.
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, s.typed);
                elsewhere->setFocus();
                EXPECT_EQ(edit->text().toStdString(), s.shown) << d.name << ": typed \"" << s.typed << '"';
            }
        }
        dialog->accept();
    }
    // Each edit ended on 2024.5, its last year; the rejected texts after it changed nothing.
    EXPECT_EQ(selection->Start(), 2024.5);
    EXPECT_EQ(selection->Stop(), 2024.5);
    EXPECT_EQ(timeRange.Start(), 2024.5);
    EXPECT_EQ(timeRange.Stop(), 2024.5);
    EXPECT_EQ(go.Epoch(), 2024.5);
}

// Window 05 has the time-range dialog instead: start and stop only, swapped on OK.
TEST_F(TableDialogsTest, TimeRangeDialogOfWindow05) {
    auto table = Open(5);
    ASSERT_TRUE(WithModal([&] { return ExecDataSelection(nullptr, *table); },
                          [&](QDialog& d) {
                              auto& dialog = dynamic_cast<TTimeRangeDlg&>(d);
                              EXPECT_EQ(dialog.windowTitle(), "Time Range");
                              EXPECT_EQ(QApplication::focusWidget(), dialog.StartEdit());
                              EXPECT_EQ(dialog.StartEdit()->selectedText(), "1900.00");
                              Type(dialog.StartEdit(), "2024.5");
                              Type(dialog.StopEdit(), "2000");
                              QTest::keyClick(&dialog, Qt::Key_Return);
                          }));
    EXPECT_EQ(table->Start(), 2000.0L);
    EXPECT_EQ(table->Stop(), 2024.5L);
}

// The year goes to the table as the window's position: outside the range the range moves.
TEST_F(TableDialogsTest, GotoMovesTheWindowToTheYear) {
    auto table = Open(6);
    auto reference = Open(6);
    reference->SetPosition(1234.0);
    ASSERT_TRUE(WithModal([&] { return ExecGoto(nullptr, *table); },
                          [&](QDialog& d) {
                              auto& dialog = dynamic_cast<TGotoDlg&>(d);
                              EXPECT_EQ(dialog.windowTitle(), "Go To");
                              EXPECT_EQ(QApplication::focusWidget(), dialog.EpochEdit());
                              EXPECT_EQ(dialog.EpochEdit()->selectedText(), dialog.EpochEdit()->text());
                              Type(dialog.EpochEdit(), "1234");
                              QTest::keyClick(dialog.EpochEdit(), Qt::Key_Return);
                          }));
    EXPECT_EQ(table->Start(), 1100.0L);
    EXPECT_EQ(table->Stop(), 1300.0L);
    EXPECT_EQ(table->CurrentRow(), reference->CurrentRow());
    EXPECT_EQ(table->Position(), reference->Position());
}

TEST_F(TableDialogsTest, GotoIgnoresAYearBeyondTheSpan) {
    auto table = Open(6);
    table->Last();
    const int row = table->CurrentRow();
    ASSERT_GT(row, 0);
    ASSERT_TRUE(WithModal([&] { return ExecGoto(nullptr, *table); },
                          [&](QDialog& d) {
                              auto& dialog = dynamic_cast<TGotoDlg&>(d);
                              EXPECT_EQ(dialog.EpochEdit()->text().toStdString(),
                                        FormatFixed(table->Position(), 2));
                              Type(dialog.EpochEdit(), "4000");
                              dialog.OkButton()->click();
                          }));
    EXPECT_EQ(table->Start(), 1900.0L);
    EXPECT_EQ(table->Stop(), 2100.0L);
    EXPECT_EQ(table->CurrentRow(), row);
}

// A double click on a caption is OK: the table sorts by that field in the checked direction.
TEST_F(TableDialogsTest, SortDialogDoubleClickSorts) {
    auto table = Open(0);
    ASSERT_TRUE(WithModal([&] { return ExecSort(nullptr, *table); },
                          [&](QDialog& d) {
                              auto& dialog = dynamic_cast<TSortDlg&>(d);
                              EXPECT_EQ(dialog.windowTitle(), "Sort Table");
                              EXPECT_EQ(SelectedRows(dialog.CaptionList()), std::vector<int>{0});  // "JD asc"
                              EXPECT_TRUE(dialog.AscendingButton()->isChecked());
                              QTest::mouseClick(dialog.DescendingButton(), Qt::LeftButton);
                              QListWidget* list = dialog.CaptionList();
                              const QRect rect = list->visualItemRect(list->item(2));
                              // What the platform sends for a double click: a click, then the double click.
                              QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                              QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                              EXPECT_FALSE(dialog.isVisible());
                          }));
    EXPECT_EQ(table->Order(), "l desc");
}

// Window 06 sorted by the phase (a header click): no caption stands for it, "ascending" is checked,
// and OK keeps the order; "descending" then sorts by the phase downwards.
TEST_F(TableDialogsTest, SortDialogWithAnOrderOutsideItsList) {
    auto table = Open(6);
    ASSERT_TRUE(table->HeaderClick(0));  // the "Phase" header
    ASSERT_EQ(table->Order(), "Type asc");
    const bool applied = WithModal([&] { return ExecSort(nullptr, *table); },
                                   [&](QDialog& d) {
                                       auto& dialog = dynamic_cast<TSortDlg&>(d);
                                       EXPECT_TRUE(SelectedRows(dialog.CaptionList()).empty());
                                       EXPECT_EQ(QApplication::focusWidget(), dialog.AscendingButton());
                                       EXPECT_TRUE(dialog.AscendingButton()->isChecked());
                                       EXPECT_FALSE(dialog.DescendingButton()->isChecked());
                                       dialog.OkButton()->click();
                                   });
    EXPECT_TRUE(applied);
    EXPECT_EQ(table->Order(), "Type asc");
    ASSERT_TRUE(WithModal([&] { return ExecSort(nullptr, *table); },
                          [&](QDialog& d) {
                              auto& dialog = dynamic_cast<TSortDlg&>(d);
                              QTest::mouseClick(dialog.DescendingButton(), Qt::LeftButton);
                              dialog.OkButton()->click();
                          }));
    EXPECT_EQ(table->Order(), "Type desc");
    EXPECT_NE(table->SQL().find("ORDER BY Type desc"), std::string::npos) << table->SQL();
}

TEST_F(TableDialogsTest, Window05HasNoSortDialog) {
    auto table = Open(5);
    EXPECT_FALSE(ExecSort(nullptr, *table));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(TableDialogsTest, MessageDialog) {
    TMessageDlg dialog;
    dialog.SetMsg("At least one body must be selected.");
    EXPECT_EQ(dialog.windowTitle(), "Corvane Astronomical Tables");
    auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "At least one body must be selected.");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    const auto buttons = dialog.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    TMessageDlg::Show(nullptr, "shown");
    EXPECT_EQ(DialogSeam::ShownTexts(), QStringList{"shown"});
}

}  // namespace
}  // namespace corvane::gui
