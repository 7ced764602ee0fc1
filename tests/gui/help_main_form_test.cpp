// Help in the running tables program: F1 in the main window, in each table window and in a modal
// dialog opens the page that explains it, and missing help files are reported.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "gui/help_window.hpp"
#include "gui_fixture.hpp"
#include "tables/table_catalogue.hpp"

namespace corvane::gui {
namespace {

class HelpMainFormTest : public test::GuiTest {
  protected:
    // The compiled help of the build, copied into the test's installation folder.
    void InstallHelp() {
        for (const char* name : {"qel.qch", "qel.qhc"}) {
            std::filesystem::copy_file(std::filesystem::path(QEL_INSTALL_DIR) / name, dir_ / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    static THelpWindow* HelpOf(const QWidget& owner) {
        return owner.findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    }
    static void Trigger(const QWidget& window, const char* action) {
        auto* a = window.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
};

TEST_F(HelpMainFormTest, DocumentationOfTheMainWindowOpensTheOverview) {
    InstallHelp();
    ASSERT_NE(Start(), nullptr);
    Trigger(Main(), "actHelpDocumentation");
    THelpWindow* help = HelpOf(Main());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->PageTitle().toStdString(), "Corvane Astronomical Tables");
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

TEST_F(HelpMainFormTest, DocumentationOfEachTableWindowOpensItsPageInTheSameHelpWindow) {
    InstallHelp();
    ASSERT_NE(Start(), nullptr);
    for (int n = 0; n < kTableCount; ++n) {
        SCOPED_TRACE(n);
        Trigger(Form(n), "actDocumentation");
        THelpWindow* help = HelpOf(Main());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->PageTitle().toStdString(), std::string(TableSpec(n).Title));
    }
    EXPECT_EQ(Main().findChildren<THelpWindow*>().size(), 1);
}

TEST_F(HelpMainFormTest, F1InAModalDialogOpensItsTopicInAWindowThatTheDialogDoesNotBlock) {
    InstallHelp();
    ASSERT_NE(Start(), nullptr);
    Form(6).show();
    QString title;
    bool helpVisible = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        auto* f1 = dialog->findChild<QAction*>(QStringLiteral("actHelp"));
        if (f1 != nullptr) f1->trigger();
        if (THelpWindow* help = HelpOf(*dialog)) {
            title = help->PageTitle();
            helpVisible = help->isVisible();
        }
        dialog->reject();
    });
    Trigger(Form(6), "actGoto");
    EXPECT_EQ(title.toStdString(), "Selecting, sorting and going to a date");
    EXPECT_TRUE(helpVisible);
}

TEST_F(HelpMainFormTest, MissingHelpFilesAreReported) {
    ASSERT_NE(Start(), nullptr);
    Trigger(Main(), "actHelpDocumentation");
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_TRUE(DialogSeam::ShownTexts().front().contains(QStringLiteral("qel.qch is missing or damaged")))
        << DialogSeam::ShownTexts().front().toStdString();
}

}  // namespace
}  // namespace corvane::gui
