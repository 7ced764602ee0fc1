// F1 in the table windows' dialogs: every dialog has the shortcut, and it leads to the topic of its
// own class (the help tests check that each of those topics exists in the compiled help).
#include <QAction>
#include <QApplication>

#include <set>
#include <string>

#include "../tables/table_fixture.hpp"
#include "documents/installation_paths.hpp"
#include "documents/place_dialog_rules.hpp"
#include "documents/settings_dialog_rules.hpp"
#include "gui/help_keywords.hpp"
#include "gui/help_window.hpp"
#include "gui/place_dialog.hpp"
#include "gui/send_to_zr_dialogs.hpp"
#include "gui/settings_dialogs.hpp"
#include "gui/table_dialog_widgets.hpp"
#include "tables/window_dialog_rules.hpp"
#include "timecore/delta_t.hpp"

namespace corvane::gui {
namespace {

using DialogHelpTest = test::TablesTest;

// The keyword that F1 opens in `dialog`, after checking that F1 is bound in it.
std::string F1Keyword(const QWidget& dialog) {
    const QAction* help = nullptr;
    for (const QAction* action : dialog.actions()) {
        if (action->shortcut() == QKeySequence(Qt::Key_F1)) help = action;
    }
    EXPECT_NE(help, nullptr) << dialog.objectName().toStdString() << " has no F1";
    if (help != nullptr) {
        EXPECT_EQ(help->shortcutContext(), Qt::WindowShortcut);
    }
    return DialogHelpKeywordOf(dialog).toStdString();
}

TEST_F(DialogHelpTest, EveryDialogOfTheTenWindowsOpensTheTopicOfItsClass) {
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        auto table = Open(n);
        auto selectionRules = MakeDataSelectionDialog(*table);
        if (selectionRules) {
            auto dialog = std::make_unique<TDataSelectionDlg>(*selectionRules);
            ASSERT_NE(dialog, nullptr);
            const std::string keyword = F1Keyword(*dialog);
            EXPECT_EQ(keyword, DialogHelpKeyword(dialog->objectName().toStdString()));
            EXPECT_NE(keyword, kOverviewHelpKeyword) << "no topic for " << dialog->objectName().toStdString();
        } else {
            TTimeRangeDlgRules rules = MakeTimeRangeDialog(*table);
            TTimeRangeDlg dialog(rules);
            EXPECT_EQ(F1Keyword(dialog), "Time range");
        }
        TGotoDlgRules gotoRules = MakeGotoDialog(*table);
        TGotoDlg gotoDialog(gotoRules);
        EXPECT_EQ(F1Keyword(gotoDialog), "Go to");
        if (auto sortRules = MakeSortDialog(*table)) {
            TSortDlg sortDialog(*sortRules);
            EXPECT_EQ(F1Keyword(sortDialog), "Sort table");
        }
    }
}

TEST_F(DialogHelpTest, DialogsOfTheDataSelectionKindsHaveTopicsOfTheirOwn) {
    // The eight data selection dialogs explain different choices: each has its own keyword.
    std::set<std::string> keywords;
    for (int n = 0; n < 10; ++n) {
        auto table = Open(n);
        if (auto rules = MakeDataSelectionDialog(*table))
            keywords.insert(F1Keyword(*std::make_unique<TDataSelectionDlg>(*rules)));
    }
    EXPECT_EQ(keywords.size(), 8u);
}

class NoCompanion : public TCompanionLookup {
  public:
    std::string OpenCommand() const override { return {}; }
};

TEST_F(DialogHelpTest, TheSettingsDialogsOpenTheirTopics) {
    TFormattingDlgRules formattingRules;
    TFormattingDlg formatting(formattingRules);
    EXPECT_EQ(F1Keyword(formatting), "Formatting");
    TDeltaTState deltaT;
    TDeltaTDlgRules deltaTRules(deltaT, dir_.string() + "/");
    TDeltaTDlg deltaTDialog(deltaTRules);
    EXPECT_EQ(F1Keyword(deltaTDialog), "Delta T");
    NoCompanion lookup;
    TPathToZRDlg companion(lookup);
    EXPECT_EQ(F1Keyword(companion), "Corvane Ephemeris installation");
    TPlaceDlgRules placeRules(std::nullopt, {});
    PlaceDlg place(placeRules);
    EXPECT_EQ(F1Keyword(place), "Your place");
}

TEST_F(DialogHelpTest, TheHandOverDialogsOpenTheirTopic) {
    TSendToZRDlg full;
    EXPECT_EQ(F1Keyword(full), "Run in Corvane Ephemeris");
    TSendToZRShortDlg brief;
    EXPECT_EQ(F1Keyword(brief), "Run in Corvane Ephemeris");
}

}  // namespace
}  // namespace corvane::gui
