// The hand-over dialogs, actRunInZR's procedure with them, and the local-socket port against the
// fake companion program.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <span>

#include "../handover/handover_fixture.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/local_companion_port.hpp"
#include "gui/send_to_zr_dialogs.hpp"
#include "modal_dialog.hpp"

namespace corvane::test {
namespace {

using gui::DialogSeam;

class GuiHandoverTest : public HandoverTest {
  protected:
    void SetUp() override {
        HandoverTest::SetUp();
        DialogSeam::Reset();
        // A runtime folder of the test's own, private as the desktop's is; the fake companion,
        // started from here, inherits it.
        runtime_ = dir_ / "runtime";
        std::filesystem::create_directories(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.string()));
        // A temporary folder of the test's own too: Qt resolves a bare socket name there.
        temporary_ = dir_ / "tmp";
        std::filesystem::create_directories(temporary_);
        oldTmpDir_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(temporary_.string()));
        records_ = dir_ / "records";
        std::filesystem::create_directories(records_);
    }
    void TearDown() override {
        if (companion_.state() != QProcess::NotRunning) {
            companion_.kill();
            companion_.waitForFinished(2000);
        }
        DialogSeam::Reset();
        if (oldTmpDir_.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", oldTmpDir_);
        }
        HandoverTest::TearDown();
    }

    // Runs `exec` and, once a modal dialog is up, `drive` on it; records whether one appeared.
    template <class Exec>
    auto WithModal(Exec exec, std::function<void(QDialog&)> drive) {
        modalShown_ = false;
        gui::AnswerNextDialogBy(std::move(drive), &modalShown_);
        const auto result = exec();
        DialogSeam::ClearNextDialogs();  // when no dialog came up, the answer must not reach a later one
        return result;
    }

    // Starts the fake companion listening for `count` messages.
    void StartCompanion(int count) {
        companion_.start(
            QStringLiteral(QEL_FAKE_COMPANION),
            {QStringLiteral("--listen"), QString::fromStdString(paths_.ZRInstallationDir),
             QString::fromStdString(records_.string()), QStringLiteral("--count"), QString::number(count)});
        ASSERT_TRUE(companion_.waitForStarted(5000));
        ASSERT_TRUE(companion_.waitForReadyRead(5000));
        ASSERT_TRUE(companion_.readLine().startsWith("listening"));
    }

    static QRadioButton* Radio(QDialog& dialog, const char* name) {
        return dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
    }

    // The companion folder's program "zr": a launcher that records its arguments in `started`, as
    // a companion installed there would start; the registration then names it.
    void InstallRecordingCompanion(const std::filesystem::path& started) {
        const std::string zr = paths_.ZRInstallationDir + "zr";
        std::ofstream(zr) << "#!/bin/sh\nexec \"" QEL_FAKE_COMPANION "\" --record \"" << started.string() << "\" \"$@\"\n";
        std::filesystem::permissions(zr, std::filesystem::perms::owner_all);
    }

    std::filesystem::path runtime_;
    std::filesystem::path temporary_;
    QByteArray oldTmpDir_;
    std::filesystem::path records_;
    QProcess companion_;
    bool modalShown_ = false;
    gui::TSendToZRDlg dialog_;
    gui::TSendToZRShortDlg shortDialog_;
};

TEST_F(GuiHandoverTest, DialogsCaptionsGroupsAndStartState) {
    for (QDialog* dialog : {static_cast<QDialog*>(&dialog_), static_cast<QDialog*>(&shortDialog_)}) {
        EXPECT_EQ(dialog->windowTitle(), "Send to Corvane Ephemeris");
        QStringList titles;
        for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) titles << box->title();
        const QStringList expected =
            dialog == &dialog_ ? QStringList{" Calculate ephemeris for ", " Calculate ", " Type of event "}
                               : QStringList{" Calculate ephemeris for ", " Calculate "};
        EXPECT_EQ(titles, expected);
        EXPECT_EQ(Radio(*dialog, "RBSelectedEvent")->text(), "Selected event");
        EXPECT_TRUE(Radio(*dialog, "RBSelectedEvent")->isChecked());
        EXPECT_EQ(Radio(*dialog, "RBAllEvents")->text(), "All events in current list");
        EXPECT_FALSE(Radio(*dialog, "RBAllEvents")->isEnabled());
        EXPECT_EQ(Radio(*dialog, "RGReferenceFrameItem0")->text(), "Ecliptical coordinates");
        EXPECT_TRUE(Radio(*dialog, "RGReferenceFrameItem0")->isChecked());
        EXPECT_EQ(Radio(*dialog, "RGReferenceFrameItem1")->text(), "Equatorial coordinates");
        QStringList buttons;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) buttons << b->text();
        EXPECT_EQ(buttons, (QStringList{"OK", "Cancel"}));
    }
    EXPECT_EQ(dialog_.EphemerisType(), etSelected);
    EXPECT_EQ(dialog_.ReferenceFrame(), 1);
    EXPECT_FALSE(dialog_.CanSendAll());
}

TEST_F(GuiHandoverTest, PropertiesAndClicksKeepEachOtherInStep) {
    dialog_.SetEventTypeStrings("Spring equ.\r\nSummer sols.\r\nAutumn equ.\r\nWinter sols.");
    auto* grid = qobject_cast<QGridLayout*>(dialog_.findChild<QGroupBox*>("RGEventType")->layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columnCount(), 2);
    int row = -1, column = -1, span = 0;
    grid->getItemPosition(grid->indexOf(Radio(dialog_, "RGEventTypeItem2")), &row, &column, &span, &span);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 0);
    dialog_.SetEventType(3);
    EXPECT_TRUE(Radio(dialog_, "RGEventTypeItem3")->isChecked());
    Radio(dialog_, "RGEventTypeItem1")->click();
    EXPECT_EQ(dialog_.EventType(), 1);

    dialog_.SetEventTypeStrings("Conjunction\r\nFurthest to Earth");
    EXPECT_EQ(dialog_.EventTypeStrings(), "Conjunction\r\nFurthest to Earth");
    EXPECT_EQ(dialog_.findChildren<QRadioButton*>(QRegularExpression("RGEventTypeItem")).size(), 2);
    EXPECT_TRUE(Radio(dialog_, "RGEventTypeItem1")->isChecked());
    grid = qobject_cast<QGridLayout*>(dialog_.findChild<QGroupBox*>("RGEventType")->layout());
    grid->getItemPosition(grid->indexOf(Radio(dialog_, "RGEventTypeItem1")), &row, &column, &span, &span);
    EXPECT_EQ(column, 0);

    dialog_.SetReferenceFrame(0);
    EXPECT_TRUE(Radio(dialog_, "RGReferenceFrameItem1")->isChecked());
    dialog_.SetReferenceFrame(2);
    EXPECT_TRUE(Radio(dialog_, "RGReferenceFrameItem1")->isChecked());
    Radio(dialog_, "RGReferenceFrameItem0")->click();
    EXPECT_EQ(dialog_.ReferenceFrame(), 1);

    shortDialog_.SetCanSendAll(true);
    Radio(shortDialog_, "RBAllEvents")->click();
    EXPECT_EQ(shortDialog_.EphemerisType(), etAll);
    shortDialog_.SetEphemerisType(etSelected);
    EXPECT_TRUE(Radio(shortDialog_, "RBSelectedEvent")->isChecked());
}

TEST_F(GuiHandoverTest, Window00AtColumn13PresetsTheFirstStation) {
    auto table = Open(0);
    QString preset;
    const bool written = WithModal(
        [&] { return gui::ExecRunInZR(nullptr, *table, 13, dialog_, shortDialog_, Environment()); },
        [&](QDialog& dialog) {
            for (QRadioButton* b : dialog.findChildren<QRadioButton*>(QRegularExpression("RGEventTypeItem")))
                if (b->isChecked()) preset = b->text();
            dialog.findChild<QPushButton*>("OKBtn")->click();
        });
    EXPECT_TRUE(modalShown_);
    EXPECT_TRUE(written);
    EXPECT_EQ(preset, "1st station");
    EXPECT_EQ(At(Written(), "TimeDlg/JD01"), "2004-05-19  11:00 ");
    EXPECT_EQ(port_.Messages.size(), 1u);
}

TEST_F(GuiHandoverTest, CancelWritesNothing) {
    auto table = Open(1);
    const bool written =
        WithModal([&] { return gui::ExecRunInZR(nullptr, *table, 0, dialog_, shortDialog_, Environment()); },
                  [](QDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(modalShown_);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(HandoverFile()));
}

TEST_F(GuiHandoverTest, EclipseWindowsHandOverWithoutDialog) {
    for (int window : {8, 9}) {
        auto table = Open(window);
        const bool written = WithModal(
            [&] { return gui::ExecRunInZR(nullptr, *table, 0, dialog_, shortDialog_, Environment()); },
            [](QDialog& dialog) { dialog.reject(); });
        EXPECT_FALSE(modalShown_) << window;
        EXPECT_TRUE(written);
        const auto doc = Written();
        EXPECT_EQ(At(doc, "Ephemeris/ReferenceFrame"), "2");
        EXPECT_EQ(At(doc, "Ephemeris/CoordinateCenter"), "3");
        EXPECT_EQ(At(doc, "StarChart/GridMode"), "2");
    }
}

TEST_F(GuiHandoverTest, UnreadableStationDateReachesTheUser) {
    Execute(
        "INSERT INTO Table_00 VALUES (1, 2455000.0, 100000, 100, 2800000, 65.0, 2455000.5, 100500, 100, "
        "2790000, 0, 0, 0, 0, 0, 0, 0, 0);");
    auto table = Open(0, false);
    table->SetConjType(1);
    table->SetBodies({1});
    const bool written =
        WithModal([&] { return gui::ExecRunInZR(nullptr, *table, 12, dialog_, shortDialog_, Environment()); },
                  [](QDialog& dialog) {
                      Radio(dialog, "RBAllEvents")->click();
                      dialog.findChild<QPushButton*>("OKBtn")->click();
                  });
    EXPECT_FALSE(written);
    EXPECT_EQ(DialogSeam::ShownTexts(), QStringList{"Invalid date/time statement."});
    EXPECT_TRUE(port_.Messages.empty());
    EXPECT_EQ(dialog_.EphemerisType(), etAll);  // the dialog keeps its state
}

TEST_F(GuiHandoverTest, NobodyListeningIsToldQuickly) {
    gui::LocalCompanionPort port;
    EXPECT_EQ(gui::LocalCompanionPort::ListenerNames(),
              (QStringList{"TZRMainForm", QString::fromStdString(runtime_.string()) + "/TZRMainForm"}));
    EXPECT_FALSE(port.PostMessage({3243, 0, 0}));
}

TEST_F(GuiHandoverTest, AQtCompanionListeningOnTheBareNameGetsTheMessage) {
    // What a companion built with Qt does: listen on the bare name, which Qt places in its
    // temporary folder (not in the runtime folder).
    QLocalServer server;
    ASSERT_TRUE(server.listen(QStringLiteral("TZRMainForm"))) << server.errorString().toStdString();
    EXPECT_TRUE(server.fullServerName().startsWith(QString::fromStdString(temporary_.string())))
        << server.fullServerName().toStdString();
    gui::LocalCompanionPort port;
    EXPECT_TRUE(port.PostMessage({3243, 7, -2}));
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QLocalSocket* socket = server.nextPendingConnection();
    ASSERT_NE(socket, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket->bytesAvailable() >= 24 || socket->waitForReadyRead(50); }, 2000));
    const QByteArray bytes = socket->readAll();
    const auto frame = DecodeZRFrame(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, (TZRMessageFrame{3243, 7, -2}));
}

TEST_F(GuiHandoverTest, RunningCompanionGetsOneMessageAndReadsTheDocument) {
    StartCompanion(1);
    gui::LocalCompanionPort port;
    auto table = Open(8);
    THandoverEnvironment env{paths_, *deltaT_, lookup_, port};
    EXPECT_TRUE(gui::ExecRunInZR(nullptr, *table, 0, dialog_, shortDialog_, env));
    ASSERT_TRUE(companion_.waitForFinished(5000));
    EXPECT_EQ(ReadText(records_ / "messages.txt"), "message 3243 0 0\n");
    EXPECT_EQ(ReadText(records_ / "document-1.zrx"), ReadText(HandoverFile()));
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

TEST_F(GuiHandoverTest, NoCompanionAndNoKeepsTheFileAndStartsNothing) {
    const auto started = records_ / "started.txt";
    InstallRecordingCompanion(started);
    lookup_.Command = "\"" + paths_.ZRInstallationDir + "zr\" %f";
    DialogSeam::SetNextAnswer(QMessageBox::No);
    gui::LocalCompanionPort port;
    auto table = Open(9);
    THandoverEnvironment env{paths_, *deltaT_, lookup_, port};
    EXPECT_TRUE(gui::ExecRunInZR(nullptr, *table, 0, dialog_, shortDialog_, env));
    EXPECT_EQ(DialogSeam::ShownTexts(),
              QStringList{"Corvane Ephemeris is currently not running.\r\nDo you wish to start it?"});
    EXPECT_TRUE(std::filesystem::exists(HandoverFile()));
    // A start would have recorded its argument well within this time (the Yes case below).
    QTest::qWait(1000);
    EXPECT_FALSE(std::filesystem::exists(started));
}

TEST_F(GuiHandoverTest, YesStartsTheCompanionWithTheFileAsOneArgument) {
    const auto started = records_ / "started.txt";
    // The desktop registers the companion of the folder in use.
    InstallRecordingCompanion(started);
    lookup_.Command = "\"" + paths_.ZRInstallationDir + "zr\" %f";
    DialogSeam::SetNextAnswer(QMessageBox::Yes);
    gui::LocalCompanionPort port;
    auto table = Open(9);
    THandoverEnvironment env{paths_, *deltaT_, lookup_, port};
    EXPECT_TRUE(gui::ExecRunInZR(nullptr, *table, 0, dialog_, shortDialog_, env));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::filesystem::exists(started) && !ReadText(started).empty(); }, 5000));
    const std::string file = HandoverFile().string();
    ASSERT_NE(file.find(' '), std::string::npos);
    EXPECT_EQ(ReadText(started), file + "\n");
}

TEST_F(GuiHandoverTest, YesWithAFolderThatHoldsNoRunnableProgramSaysSo) {
    lookup_.Command = "";  // the folder was chosen by hand
    DialogSeam::SetNextAnswer(QMessageBox::Yes);
    gui::LocalCompanionPort port;
    auto table = Open(9);
    THandoverEnvironment env{paths_, *deltaT_, lookup_, port};
    EXPECT_TRUE(gui::ExecRunInZR(nullptr, *table, 0, dialog_, shortDialog_, env));
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 2);
    EXPECT_TRUE(DialogSeam::ShownTexts()[1].startsWith("Corvane Ephemeris cannot be started: the folder " +
                                                       QString::fromStdString(paths_.ZRInstallationDir)))
        << DialogSeam::ShownTexts()[1].toStdString();
}

}  // namespace
}  // namespace corvane::test
