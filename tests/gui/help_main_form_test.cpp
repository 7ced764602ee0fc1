// Help in the running tables program: F1 in the main window, in each table window and in a modal
// dialog opens the page that explains it, and missing help files are reported.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <set>

#include "gui/chart_form.hpp"
#include "gui/help_keywords.hpp"
#include "gui/help_window.hpp"
#include "gui_fixture.hpp"
#include "modal_dialog.hpp"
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
    static HelpWindow* HelpOf(const QWidget& owner) {
        return owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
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
    HelpWindow* help = HelpOf(Main());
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
        HelpWindow* help = HelpOf(Main());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->PageTitle().toStdString(), std::string(TableSpec(n).Title));
    }
    EXPECT_EQ(Main().findChildren<HelpWindow*>().size(), 1);
}

// The chart window of a table window opens its own topic in the main window's help window.
TEST_F(HelpMainFormTest, DocumentationOfTheChartWindowOpensItsPageInTheSameHelpWindow) {
    InstallHelp();
    ASSERT_NE(Start(), nullptr);
    Trigger(Form(3), "actChart");
    ASSERT_NE(Form(3).ChartWindow(), nullptr);
    Trigger(*Form(3).ChartWindow(), "actDocumentation");
    HelpWindow* help = HelpOf(Main());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QUrl topic = help->TopicUrl(QString::fromLatin1(kChartHelpKeyword.data(), kChartHelpKeyword.size()));
    ASSERT_FALSE(topic.isEmpty());
    EXPECT_EQ(help->Browser().source(), topic);
    EXPECT_EQ(Main().findChildren<HelpWindow*>().size(), 1);
}

TEST_F(HelpMainFormTest, F1InAModalDialogOpensItsTopicInAWindowThatTheDialogDoesNotBlock) {
    InstallHelp();
    ASSERT_NE(Start(), nullptr);
    Form(6).show();
    QString title;
    bool helpVisible = false;
    AnswerNextDialogBy([&](QDialog& dialog) {
        auto* f1 = dialog.findChild<QAction*>(QStringLiteral("actHelp"));
        if (f1 != nullptr) f1->trigger();
        if (HelpWindow* help = HelpOf(dialog)) {
            title = help->PageTitle();
            helpVisible = help->isVisible();
        }
        dialog.reject();
    });
    Trigger(Form(6), "actGoto");
    EXPECT_EQ(title.toStdString(), "Selecting, sorting and going to a date");
    EXPECT_TRUE(helpVisible);
}

// Every file below `root`, relative to it.
std::set<std::string> FilesBelow(const std::filesystem::path& root) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        names.insert(e.path().lexically_relative(root).string());
    return names;
}

TEST_F(HelpMainFormTest, AnInstalledProgramReadsItsHelpAndDataFromTheInstallationAndWritesOnlyTheUsersFolders) {
    // A package's layout: <prefix>/bin/qel and <prefix>/share/corvane-tables/ with the data.
    const std::filesystem::path prefix = root_ / "usr";
    const std::filesystem::path share = prefix / "share" / "corvane-tables";
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(share / "DeltaT");
    for (const char* name : {"qel.qch", "qel.qhc", "deltaT.dat"})
        std::filesystem::copy_file(std::filesystem::path(QEL_INSTALL_DIR) / name, share / name);
    std::filesystem::copy_file(dir_ / "DeltaT" / "JPL HORIZONS", share / "DeltaT" / "JPL HORIZONS");
    test::BuildFixtureDatabase(share / "qel.mdb");
    programFile_ = prefix / "bin" / "qel";
    const std::filesystem::path home = root_ / "home";
    struct UnsetAtEnd {
        ~UnsetAtEnd() {
            for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) qunsetenv(variable);
        }
    } unsetAtEnd;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home / "data").string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((home / "cache").string()));
    const auto installed = FilesBelow(prefix);

    program_ = StartTablesProgram(programFile_, {});
    ASSERT_NE(program_, nullptr) << DialogSeam::ShownTexts().join("; ").toStdString();
    EXPECT_FALSE(program_->Paths.Portable);
    EXPECT_TRUE(Form(6).isHidden());
    Trigger(Main(), "actHelpDocumentation");
    HelpWindow* help = HelpOf(Main());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->PageTitle().toStdString(), "Corvane Astronomical Tables");
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty()) << DialogSeam::ShownTexts().join("; ").toStdString();
    Main().close();
    program_.reset();

    EXPECT_EQ(FilesBelow(prefix), installed) << "nothing may be written into the installation";
    for (const char* file : {"config/corvane-tables/qel.cf", "config/corvane-tables/qel.ini",
                             "cache/corvane-tables/qel.qhc", "data/corvane-tables/Documents"})
        EXPECT_TRUE(std::filesystem::exists(home / file)) << file;
    // The arrangement names the installed Delta T file that was in use.
    EXPECT_NE(test::ReadText(home / "config" / "corvane-tables" / "qel.ini").find("JPL HORIZONS"), std::string::npos);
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
