// F9 in the table windows of the running tables program, with the fake companion as the companion
// program: installed (a "zr.exe" of version 4.0 in a folder with a blank, registered through the
// open command) and listening, or started after the question.
#include <QDir>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "../documents/pe_builder.hpp"
#include "gui/local_companion_port.hpp"
#include "gui_fixture.hpp"

namespace corvane::gui::test {
namespace {

class TableFormHandoverTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        companionDir_ = root_ / "Corvane Ephemeris";
        std::filesystem::create_directories(companionDir_);
        corvane::test_support::VersionResourceSpec resource;
        resource.Strings = {{"FileVersion", "4.0.0.0"}};
        const auto image = corvane::test_support::PeImage(&resource);
        WriteText(companionDir_ / "zr.exe", std::string(image.begin(), image.end()));
        // The fake stands in for the program the open command starts.
        std::filesystem::copy_file(QEL_FAKE_COMPANION, companionDir_ / "zr");
        qputenv("QEL_ZR_OPEN_COMMAND", QByteArray::fromStdString("\"" + (companionDir_ / "zr").string() +
                                                                 "\" --record started.txt %f"));
        std::filesystem::create_directories(dir_ / "Templates");
        for (int n = 0; n < kTableCount; ++n) {
            const std::string name = "l" + std::to_string(n) + ".lyt";
            std::filesystem::copy_file(std::filesystem::path(QEL_DATA_DIR) / "templates" / name,
                                       dir_ / "Templates" / name);
        }
        runtime_ = root_ / "runtime";
        std::filesystem::create_directories(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.string()));
        records_ = root_ / "records";
        std::filesystem::create_directories(records_);
        // A started companion records into its working folder, which it inherits from here.
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(records_.string()));
    }
    void TearDown() override {
        if (companion_.state() != QProcess::NotRunning) {
            companion_.kill();
            companion_.waitForFinished(2000);
        }
        QDir::setCurrent(previousFolder_);
        GuiTest::TearDown();
    }

    std::filesystem::path HandoverFile() const { return companionDir_ / "Temporary" / "temp.zrx"; }

    // Presses F9 in the window; a hand-over dialog that comes up is confirmed with OK.
    bool PressF9(TTableForm& form) {
        bool dialogShown = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogShown = true;
                dialog->accept();
            }
        });
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // Started now, the timer fires inside the dialog's own event loop.
        timer.start(0);
        QTest::keyClick(form.Grid(), Qt::Key_F9);
        return dialogShown;
    }

    int RecordedMessages() const {
        const std::string text = ReadText(records_ / "messages.txt");
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    std::filesystem::path companionDir_, runtime_, records_;
    QString previousFolder_;
    QProcess companion_;
};

TEST_F(TableFormHandoverTest, F9InEveryWindowSignalsTheRunningCompanionOnce) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Main().Objects().Paths.ZRAvailable);
    companion_.start(QStringLiteral(QEL_FAKE_COMPANION),
                     {QStringLiteral("--listen"), QString::fromStdString(companionDir_.string()),
                      QString::fromStdString(records_.string())});
    ASSERT_TRUE(companion_.waitForStarted(5000));
    ASSERT_TRUE(companion_.waitForReadyRead(5000));
    ASSERT_TRUE(companion_.readLine().startsWith("listening"));

    for (int n = 0; n < kTableCount; ++n) {
        SCOPED_TRACE("window " + std::to_string(n));
        TTableForm& form = Form(n);
        ASSERT_GT(form.Table().RowCount(), 0);
        EXPECT_TRUE(form.Action("actRunInZR")->isEnabled());
        EXPECT_EQ(form.Action("actRunInZR")->shortcut(), QKeySequence(Qt::Key_F9));
        const bool dialogShown = PressF9(form);
        EXPECT_EQ(dialogShown, n < 8);
        ASSERT_TRUE(QTest::qWaitFor([&] { return RecordedMessages() == n + 1; }, 5000));
        // What the companion read is the document written for this window's current row.
        const std::string document = ReadText(records_ / ("document-" + std::to_string(n + 1) + ".zrx"));
        EXPECT_EQ(document, ReadText(HandoverFile()));
        EXPECT_NE(document.find("Generated by Corvane Astronomical Tables"), std::string::npos);
        form.hide();
    }
    QTest::qWait(200);
    EXPECT_EQ(RecordedMessages(), kTableCount);
    EXPECT_EQ(ReadText(records_ / "messages.txt").find("message 3243 0 0\n"), 0u);
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(records_ / "started.txt"));
}

TEST_F(TableFormHandoverTest, WithoutCompanionTheQuestionAndYesStartsItWithTheFile) {
    ASSERT_TRUE(Start());
    DialogSeam::SetNextAnswer(QMessageBox::Yes);
    EXPECT_FALSE(PressF9(Form(9)));
    EXPECT_EQ(DialogSeam::ShownTexts(),
              QStringList{"Corvane Ephemeris is currently not running.\r\nDo you wish to start it?"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::filesystem::exists(records_ / "started.txt") &&
                   !ReadText(records_ / "started.txt").empty();
        },
        5000));
    // One argument, the hand-over file, whose folder has a blank in its name.
    EXPECT_EQ(ReadText(records_ / "started.txt"), HandoverFile().string() + "\n");
}

// A document may set one window's time scale apart from the main window's: the document's label and
// its instants both follow the window whose event it holds.
TEST_F(TableFormHandoverTest, LabelAndInstantsFollowTheWindowsOwnTimeScale) {
    ASSERT_TRUE(Start());
    const auto element = [](const std::string& document, const std::string& name) {
        const std::string open = "<" + name + ">", close = "</" + name + ">";
        const std::size_t at = document.find(open);
        if (at == std::string::npos) return std::string("<missing>");
        const std::size_t end = document.find(close, at);
        return document.substr(at + open.size(), end - at - open.size());
    };
    struct Case {
        bool mainTD, windowTD;
        const char* label;
    };
    for (const Case c : {Case{false, true, "0"}, Case{true, false, "1"}}) {
        SCOPED_TRACE(std::string("main ") + (c.mainTD ? "TD" : "UT") + ", window " +
                     (c.windowTD ? "TD" : "UT"));
        Main().SetUseET(c.mainTD);
        TTableForm& form = Form(8);
        form.Table().SetUseET(c.windowTD);
        ASSERT_EQ(Main().UseET(), c.mainTD);
        ASSERT_GT(form.Table().RowCount(), 0);
        DialogSeam::SetNextAnswer(QMessageBox::No);
        std::filesystem::remove(HandoverFile());
        PressF9(form);
        const std::string document = ReadText(HandoverFile());
        EXPECT_EQ(element(document, "TimeScale"), c.label);
        // The eclipse windows show the date and time to the minute: the instant as the window shows it.
        EXPECT_EQ(element(document, "JD01"), form.Table().Cell(form.Table().CurrentRow(), 2));
        form.hide();
    }
}

TEST_F(TableFormHandoverTest, ActionIsDisabledWhileNoCompanionIsFound) {
    qputenv("QEL_ZR_OPEN_COMMAND", "");
    ASSERT_TRUE(Start());
    for (int n = 0; n < kTableCount; ++n) {
        EXPECT_FALSE(Form(n).Action("actRunInZR")->isEnabled()) << n;
        Form(n).actRunInZRExecute();  // even a direct call does nothing
    }
    EXPECT_FALSE(std::filesystem::exists(HandoverFile()));
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

}  // namespace
}  // namespace corvane::gui::test
