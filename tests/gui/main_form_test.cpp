#include <QAction>
#include <QFileDialog>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <set>

#include "../timecore/file_limits.hpp"
#include "gui/session_printer.hpp"
#include "gui/splash_about.hpp"
#include "gui_fixture.hpp"

namespace corvane::gui::test {
namespace {

const QString kDatabaseError = QStringLiteral("Error opening database. The program will close.");

// The files directly in the installation folder, by name.
std::set<std::string> FilesIn(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

TEST_F(GuiTest, ADatabaseThatCannotServeEndsTheProgramWritingNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;  // the second line after the path
    };
    const auto dropTable = [](const std::filesystem::path& f, const char* sql) {
        BuildFixtureDatabase(f);
        sqlite3* db = nullptr;
        sqlite3_open(f.string().c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, "the file does not exist."},
        {"empty", [](const std::filesystem::path& f) { WriteText(f, ""); }, "the file is empty."},
        {"not SQLite", [](const std::filesystem::path& f) { WriteText(f, "Standard Jet DB, or so it says\n"); },
         "file is not a database"},
        {"lacks a table", [&](const std::filesystem::path& f) { dropTable(f, "DROP TABLE Table_07;"); },
         "no table Table_07."},
        {"lacks a field",
         [&](const std::filesystem::path& f) { dropTable(f, "ALTER TABLE Table_00 DROP COLUMN r1;"); },
         "the table Table_00 cannot serve: the field \"r1\" is missing from the result of the statement."},
    };
    const QString path = QString::fromStdString((dir_ / "qel.mdb").string());
    for (const Case& c : cases) {
        std::filesystem::remove(dir_ / "qel.mdb");
        c.make(dir_ / "qel.mdb");
        const auto before = FilesIn(dir_);
        DialogSeam::Reset();
        EXPECT_EQ(Start({}, false), nullptr) << c.what;
        QStringList lines = {kDatabaseError, "\"" + path + "\": " + QString::fromLatin1(c.reason)};
        // Only a missing file gets the command that computes it; the folder's name holds a blank.
        if (std::string(c.what) == "missing")
            lines << "Compute it with the event generator: qel-gen --out '" + path + "'";
        EXPECT_EQ(DialogSeam::ShownTexts(), QStringList{lines.join('\n')}) << c.what;
        EXPECT_EQ(FilesIn(dir_), before) << c.what << ": nothing may be written";
    }
    // The generator beside the program is named with its path.
    std::filesystem::remove(dir_ / "qel.mdb");
    WriteText(dir_ / "qel-gen", "");
    DialogSeam::Reset();
    EXPECT_EQ(Start({}, false), nullptr);
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    EXPECT_TRUE(DialogSeam::ShownTexts().front().endsWith(
        "Compute it with the event generator: '" + QString::fromStdString((dir_ / "qel-gen").string()) +
        "' --out '" + path + "'"))
        << DialogSeam::ShownTexts().front().toStdString();
}

TEST_F(GuiTest, AnInstallationFolderThatCannotBeWrittenShowsThePrivilegesMessage) {
    // A file in place of the DeltaT folder: the folder cannot be made (this works as root too).
    std::filesystem::remove_all(dir_ / "DeltaT");
    WriteText(dir_ / "DeltaT", "in the way");
    EXPECT_EQ(Start(), nullptr);
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1);
    // The message names the folder that failed.
    EXPECT_EQ(DialogSeam::ShownTexts().front(), InsufficientPrivilegesMessage(dir_.string() + "/DeltaT/"));
    EXPECT_TRUE(DialogSeam::ShownTexts().front().endsWith(
        "The program can not continue.\n\nLog on as administrator or contact your system administrator."));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "qel.cf"));
}

TEST_F(GuiTest, APortableFolderNamedOnTheCommandLineHoldsTheStateAndReachesTheConverter) {
    const std::filesystem::path state = root_ / "stick";
    qunsetenv("QEL_PORTABLE_DIR");
    ASSERT_NE(Start({"--portable", QString::fromStdString(state.string())}), nullptr);
    EXPECT_TRUE(program_->Paths.Portable);
    EXPECT_EQ(program_->Paths.ConfigDir, state.string() + "/");
    EXPECT_TRUE(std::filesystem::exists(state / "qel.cf"));
    EXPECT_EQ(qEnvironmentVariable("QEL_PORTABLE_DIR").toStdString(), state.string())
        << "zrx, started by qel, inherits the folder";
    Main().close();
    program_.reset();
    qunsetenv("QEL_PORTABLE_DIR");
    EXPECT_TRUE(std::filesystem::exists(state / "qel.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "qel.ini")) << "nothing beside the program";
}

// An installation folder that cannot take a file for a reason other than rights (a full disk; here
// the file size limit) is named with the system's reason, not as missing privileges.
TEST_F(GuiTest, AFolderThatCannotBeWrittenForAnotherReasonIsNamedWithIt) {
    BuildFixtureDatabase(dir_ / "qel.mdb");
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TMainForm* started = Start();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(started, nullptr);
    EXPECT_EQ(DialogSeam::ShownTexts(),
              QStringList{"Corvane Astronomical Tables cannot write to the folder " +
                          QString::fromStdString(dir_.string() + "/") +
                          ": File too large. The program can not continue."});
}

// A start document whose name is not valid UTF-8 is opened by the bytes it was given.
TEST_F(GuiTest, AStartDocumentNamedInAnotherEncodingIsOpened) {
    std::filesystem::create_directories(dir_ / "Documents");
    const std::string name = (dir_ / "Documents" / "Finsternisse f\xFCr 2024.qlx").string();
    WriteText(name,
              "<QELDocument><Form_06><T0>2000</T0><T1>2010</T1><Visible>True</Visible></Form_06></QELDocument>");
    ASSERT_NE(StartWithBytes({name}), nullptr);
    EXPECT_EQ(DialogSeam::ShownTexts(), QStringList{});
    EXPECT_TRUE(Form(6).isVisible());
    EXPECT_EQ(Form(6).StatusPanelText(1), "2000.00 - 2010.00");
    EXPECT_EQ(Main().workspace().ActiveFileName(), name);
}

// Qt's file dialog keeps its history and places in the program's own settings folder, not in
// ~/.config/QtProject.conf.
TEST_F(GuiTest, TheFileDialogsHistoryStaysInTheProgramsFolder) {
    ASSERT_NE(Start(), nullptr);
    {
        QFileDialog dialog(&Main(), QStringLiteral("Open"), QString::fromStdString(dir_.string()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        dialog.reject();
    }  // the dialog writes its settings as it goes
    const std::filesystem::path own = dir_ / "QtProject.conf";
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName().toStdString(), own.string());
    ASSERT_TRUE(std::filesystem::exists(own));
    EXPECT_NE(ReadText(own).find("[FileDialog]"), std::string::npos) << ReadText(own);
}

TEST_F(GuiTest, ButtonsListTheTablesInDisplayOrderWithTheirColours) {
    ASSERT_NE(Start(), nullptr);
    const char* titles[] = {"Conjunctions of the inferior planets with the Sun",
                            "Conjunctions of the superior planets with the Sun",
                            "Greatest elongations of the inferior planets",
                            "Oppositions of the planets",
                            "Phases of the Moon",
                            "Equinoxes and solstices",
                            "Geocentric planetary conjunctions",
                            "Planets in aphelion and perihelion",
                            "Five Millennium Canon of Solar Eclipses",
                            "Five Millennium Canon of Lunar Eclipses"};
    for (int i = 0; i < 10; ++i) {
        QPushButton* b = Main().TableButton(i);
        EXPECT_EQ(b->text(), titles[i]);
        EXPECT_EQ(b->objectName(), QStringLiteral("TB%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(b->geometry(), QRect(0, -2 + 21 * i, 247, 24));
        EXPECT_EQ(b->property("colour").toUInt(), TMainForm::kHiddenColour) << i;
        EXPECT_EQ(Main().Action(QStringLiteral("actTable_0%1").arg(i))->text(), titles[i]);
    }
    EXPECT_EQ(Main().centralWidget()->size(), QSize(247, 211));

    // A click shows the window and colours its button; a second click keeps it shown.
    QTest::mouseClick(Main().TableButton(4), Qt::LeftButton);
    EXPECT_TRUE(Form(6).isVisible());
    EXPECT_EQ(Main().TableButton(4)->property("colour").toUInt(), TMainForm::kVisibleColour);
    QTest::mouseClick(Main().TableButton(4), Qt::LeftButton);
    EXPECT_TRUE(Form(6).isVisible());
    // Closing the window only hides it, and the button follows.
    Form(6).Action("actClose")->trigger();
    EXPECT_FALSE(Form(6).isVisible());
    EXPECT_EQ(Main().TableButton(4)->property("colour").toUInt(), TMainForm::kHiddenColour);
}

TEST_F(GuiTest, TableMenuShortcutsFollowListPositions) {
    ASSERT_NE(Start(), nullptr);
    QAction* alt1 = Main().Action("actTable_01");
    QAction* alt2 = Main().Action("actTable_02");
    EXPECT_EQ(alt1->shortcut(), QKeySequence("Alt+1"));
    EXPECT_EQ(alt2->shortcut(), QKeySequence("Alt+2"));
    EXPECT_EQ(Main().Action("actCloseAllTables")->shortcut(), QKeySequence("Alt+C"));
    alt1->trigger();  // superior planets: TForm_02
    EXPECT_TRUE(Form(2).isVisible());
    EXPECT_FALSE(Form(1).isVisible());
    EXPECT_TRUE(alt1->isChecked());
    alt2->trigger();  // greatest elongations: TForm_01
    EXPECT_TRUE(Form(1).isVisible());
    alt1->trigger();  // the menu entry hides a shown window
    EXPECT_FALSE(Form(2).isVisible());
    EXPECT_FALSE(alt1->isChecked());
    Main().Action("actCloseAllTables")->trigger();
    for (int n = 0; n < 10; ++n) EXPECT_FALSE(Form(n).isVisible()) << n;
}

TEST_F(GuiTest, TimeScaleFromTheMenuAndFromStatusPanel3ReachesAllWindows) {
    ASSERT_NE(Start(), nullptr);
    QAction* ut = Main().Action("actTimeScaleUT");
    QAction* td = Main().Action("actTimeScaleET");
    EXPECT_FALSE(ut->isChecked());  // no choice and no document yet
    EXPECT_FALSE(td->isChecked());
    const QString utDate = Form(6).Model()->index(0, 2).data().toString();
    td->trigger();
    EXPECT_TRUE(td->isChecked());
    EXPECT_FALSE(ut->isChecked());
    for (int n = 0; n < 10; ++n) EXPECT_EQ(Form(n).StatusPanelText(3), "TD") << n;
    EXPECT_NE(Form(6).Model()->index(0, 2).data().toString(), utDate);

    // A press on panel 3 switches back for all.
    Form(6).show();
    const int panel3 = Form(6).findChild<QLabel*>("Panel3")->geometry().center().x();
    Form(6).StatusBarPressed(panel3);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(Form(n).StatusPanelText(3), "UT") << n;
    EXPECT_TRUE(ut->isChecked());
    EXPECT_EQ(Form(6).Model()->index(0, 2).data().toString(), utDate);
    // The real status bar widget maps the press the same way.
    auto* bar = Form(6).findChild<QWidget*>("StatusBar");
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(panel3, 5));  // any button counts
    EXPECT_EQ(Form(3).StatusPanelText(3), "TD");
}

// A new time scale, new formats or a new Delta T source change what the rows show, not which event
// each window is on: every window, shown or hidden, keeps its current row and the grid follows.
TEST_F(GuiTest, WindowsStayOnTheirEventsThroughTimeScaleFormatsAndDeltaT) {
    ASSERT_NE(Start(), nullptr);
    std::array<int, kTableCount> rows{};
    ASSERT_GE(Form(6).Table().RowCount(), 3);
    for (int n = 0; n < kTableCount; ++n) {
        Form(n).Table().Last();
        rows[static_cast<std::size_t>(n)] = Form(n).Table().RecNo();
    }
    Form(6).show();
    const auto expectKept = [&](const char* what) {
        for (int n = 0; n < kTableCount; ++n) {
            const TableForm& w = Form(n);
            const int row = rows[static_cast<std::size_t>(n)];
            EXPECT_EQ(w.Table().RecNo(), row) << what << ", window " << n;
            EXPECT_EQ(w.StatusPanelText(0), QStringLiteral("rec. %1 of %1").arg(row)) << what << ", window " << n;
        }
        EXPECT_EQ(Form(6).Grid()->currentIndex().row(), rows[6] - 1) << what;
    };
    Main().SetUseET(true);
    expectKept("time scale TD");
    Form(6).StatusBarPressed(Form(6).findChild<QLabel*>("Panel3")->geometry().center().x());
    EXPECT_EQ(Form(6).StatusPanelText(3), "UT");
    expectKept("time scale UT from the status bar");
    Main().workspace().SetFormats(TDisplayFormats{afmDecimal, dtfYear});
    Main().RecalculateAllTables();
    expectKept("formats");
    Main().workspace().SetDeltaTSource((dir_ / "DeltaT" / "Constant hour").string(), false);
    Main().RecalculateAllTables();
    expectKept("Delta T");
}

TEST_F(GuiTest, ADocumentSavedAndLoadedRestoresWindowsAndSelections) {
    ASSERT_NE(Start(), nullptr);
    TableForm& planets = Form(3);
    planets.Table().SetBodies({3, 5});
    planets.show();
    planets.move(300, 50);  // clear of the main window at (1, 1)
    planets.resize(480, 320);
    Form(8).Table().SetSaros(145);
    Main().SetUseET(true);
    const std::string saved = (dir_ / "Documents" / "arrangement.qlx").string();
    DialogSeam::SetNextFileName(QString::fromStdString((dir_ / "Documents" / "arrangement").string()));
    Main().Action("actFileSave")->trigger();  // no extension typed: ".qlx" is added
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(Main().workspace().ActiveFileName(), saved);
    program_.reset();

    ASSERT_NE(Start({QStringLiteral("arrangement.qlx")}), nullptr);  // a bare name: from Documents/
    EXPECT_TRUE(Form(3).isVisible());
    EXPECT_FALSE(Form(0).isVisible());
    EXPECT_EQ(Form(3).pos(), QPoint(300, 50));
    EXPECT_EQ(Form(3).size(), QSize(480, 320));
    EXPECT_EQ(Form(3).Table().State().Bodies, (TBodies{3, 5}));
    EXPECT_EQ(Form(8).Table().State().Saros, 145);
    EXPECT_TRUE(Main().Action("actTimeScaleET")->isChecked());
    EXPECT_EQ(Form(3).StatusPanelText(3), "TD");
    EXPECT_EQ(Main().TableButton(3)->property("colour").toUInt(), TMainForm::kVisibleColour);
}

// "Save file as..." proposes the document's own folder and name, wherever it was saved or opened;
// Documents/ with its name once that folder is gone.
TEST_F(GuiTest, SavingProposesTheDocumentsOwnFolderAndName) {
    ASSERT_NE(Start(), nullptr);
    const auto elsewhere = root_ / "Elsewhere";
    std::filesystem::create_directories(elsewhere);
    DialogSeam::SetNextFileName(QString::fromStdString((elsewhere / "mine").string()));
    Main().Action("actFileSave")->trigger();
    const auto saved = elsewhere / "mine.qlx";
    ASSERT_TRUE(std::filesystem::exists(saved));
    DialogSeam::SetNextFileName(QString());  // cancelled
    Main().Action("actFileSave")->trigger();
    EXPECT_EQ(DialogSeam::LastFileRequest().Folder.toStdString(), saved.string());

    std::filesystem::remove_all(elsewhere);
    DialogSeam::SetNextFileName(QString());
    Main().Action("actFileSave")->trigger();
    EXPECT_EQ(DialogSeam::LastFileRequest().Folder.toStdString(),
              Main().Objects().Paths.DocumentsDir + "mine.qlx");
}

// A qel.ini naming a Delta T file that was renamed since: said once, the tables start as arranged
// with the built-in table and the default file, and the next qel.ini names what was in use.
TEST_F(GuiTest, AnArrangementWithAMissingDeltaTFileStartsWithTheDefaultAndSaysSoOnce) {
    WriteText(dir_ / "qel.ini",
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?><QELDocument>"
              "<DeltaT><DeltaTFile>Renamed series</DeltaTFile><UseInternalDeltaTTable>False"
              "</UseInternalDeltaTTable></DeltaT><UseET>True</UseET>"
              "<Form_06><T0>2000</T0><T1>2010</T1><Visible>True</Visible></Form_06></QELDocument>");
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1) << DialogSeam::ShownTexts().join("|").toStdString();
    const QString notice = DialogSeam::ShownTexts().front();
    EXPECT_TRUE(notice.startsWith("Error reading delta-T table:\r\nFile not found:\r\n" +
                                  QString::fromStdString((dir_ / "DeltaT" / "Renamed series").string())))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains("The tables use the built-in Delta T table and \"JPL HORIZONS\" instead."))
        << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(QString::fromStdString("kept as \"" + (dir_ / "qel.ini.bak").string() + "\".")))
        << notice.toStdString();
    EXPECT_TRUE(Form(6).isVisible());
    EXPECT_EQ(Form(6).StatusPanelText(1), "2000.00 - 2010.00");
    EXPECT_TRUE(Main().Action("actTimeScaleET")->isChecked());
    EXPECT_TRUE(program_->DeltaT->DeltaTTable().IsLoaded);
    EXPECT_TRUE(program_->DeltaT->UseInternalDeltaTTable());
    Main().close();
    program_.reset();

    const std::string ini = ReadText(dir_ / "qel.ini");
    EXPECT_NE(ini.find("<DeltaTFile>JPL HORIZONS</DeltaTFile>"), std::string::npos) << ini;
    EXPECT_NE(ini.find("<UseInternalDeltaTTable>True</UseInternalDeltaTTable>"), std::string::npos) << ini;
    DialogSeam::Reset();
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(DialogSeam::ShownTexts(), QStringList{});
    EXPECT_TRUE(Form(6).isVisible());
}

// Settings and arrangement that cannot be read: one box says both; both files are kept beside, and
// closing writes new ones in their place.
TEST_F(GuiTest, UnreadableSettingsAndArrangementAreKeptBesideAndSaidOnce) {
    const std::string cf = std::string("\xFF\xFE<\0Q\0E", 7);
    const std::string ini = "<?xml version=\"1.0\"?><QELDocument><Form_06><T0>2000</T0>";
    WriteText(dir_ / "qel.cf", cf);
    WriteText(dir_ / "qel.ini", ini);
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 1) << DialogSeam::ShownTexts().join("|").toStdString();
    const QString text = DialogSeam::ShownTexts().front();
    EXPECT_TRUE(text.startsWith("The program settings could not be read:")) << text.toStdString();
    EXPECT_TRUE(text.contains("The arrangement of the last session could not be read:")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString("kept as \"" + (dir_ / "qel.cf.bak").string() + "\"")));
    EXPECT_TRUE(text.contains(QString::fromStdString("kept as \"" + (dir_ / "qel.ini.bak").string() + "\"")));
    Main().close();
    program_.reset();
    EXPECT_EQ(ReadText(dir_ / "qel.cf.bak"), cf);
    EXPECT_EQ(ReadText(dir_ / "qel.ini.bak"), ini);
    EXPECT_NE(ReadText(dir_ / "qel.cf").find("<QELConfiguration>"), std::string::npos);
    EXPECT_NE(ReadText(dir_ / "qel.ini").find("<QELDocument>"), std::string::npos);
    DialogSeam::Reset();
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(DialogSeam::ShownTexts(), QStringList{});
}

TEST_F(GuiTest, DroppedFilesAreLoadedAsDocuments) {
    ASSERT_NE(Start(), nullptr);
    const auto doc = root_ / "dropped.qlx";
    WriteText(
        doc,
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><QELDocument><Form_06><T0>2000</T0><T1>2010</T1>"
        "<Visible>True</Visible></Form_06></QELDocument>");
    const auto notXml = root_ / "old.qel";
    WriteText(notXml, std::string("FBST\x01\x00<\x02\xff binary store", 21));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(notXml.string())),
                  QUrl::fromLocalFile(QString::fromStdString(doc.string()))});
    Main().show();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Main(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Main(), &drop);
    // The legacy file is parsed as XML and refused with the parser's message; the document loads.
    EXPECT_EQ(DialogSeam::ShownTexts().size(), 1) << DialogSeam::ShownTexts().join("|").toStdString();
    EXPECT_TRUE(Form(6).isVisible());
    EXPECT_EQ(Form(6).StatusPanelText(1), "2000.00 - 2010.00");
    EXPECT_TRUE(Main().workspace().ActiveFileName().empty());
}

TEST_F(GuiTest, ClosingWritesSettingsAndIniAndStaysPossibleWhenTheyCannotBeWritten) {
    ASSERT_NE(Start(), nullptr);
    Form(5).show();
    Main().close();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "qel.cf"));
    EXPECT_NE(ReadText(dir_ / "qel.ini").find("<Form_05>"), std::string::npos);
    program_.reset();

    // "qel.ini" made a folder: the error is shown and closing goes on.
    std::filesystem::remove(dir_ / "qel.ini");
    std::filesystem::create_directory(dir_ / "qel.ini");
    ASSERT_NE(Start(), nullptr);
    DialogSeam::Reset();
    EXPECT_TRUE(Main().close());
    EXPECT_EQ(DialogSeam::ShownTexts().size(), 1);
}

// Beyond the file size limit (ulimit -f) closing cannot write the settings and the arrangement: the
// program says so with the system's reason and goes on, rather than being killed by the signal (as
// this test would be); the files of the last session stay whole and no temporary file is left. The
// start-up also takes SIGTERM, to remove unfinished files before the program ends.
TEST_F(GuiTest, AFileSizeLimitAtClosingIsReportedAndLosesNothing) {
    ASSERT_NE(Start(), nullptr);
    Main().close();
    program_.reset();
    const std::string cf = ReadText(dir_ / "qel.cf");
    const std::string ini = ReadText(dir_ / "qel.ini");
    ::signal(SIGXFSZ, SIG_DFL);  // as a program starts
    DialogSeam::Reset();
    ASSERT_NE(Start(), nullptr);
    Form(6).show();
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = 64;  // only the soft limit, so that it can be raised again
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Main().close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    struct sigaction term {};
    ::sigaction(SIGTERM, nullptr, &term);
    EXPECT_NE(term.sa_handler, SIG_DFL);
    const QString cfFailure = QString::fromStdString((dir_ / "qel.cf").string()) + "\": File too large";
    const QString iniFailure = QString::fromStdString((dir_ / "qel.ini").string()) + "\": File too large";
    ASSERT_EQ(DialogSeam::ShownTexts().size(), 2) << DialogSeam::ShownTexts().join('|').toStdString();
    EXPECT_TRUE(DialogSeam::ShownTexts()[0].endsWith(cfFailure)) << DialogSeam::ShownTexts()[0].toStdString();
    EXPECT_TRUE(DialogSeam::ShownTexts()[1].endsWith(iniFailure)) << DialogSeam::ShownTexts()[1].toStdString();
    EXPECT_EQ(ReadText(dir_ / "qel.cf"), cf);
    EXPECT_EQ(ReadText(dir_ / "qel.ini"), ini);
    EXPECT_EQ(corvane::test::TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// The Help menu's About box shows the program's version; its credits' links and the menu's web page
// open in the desktop's browser.
TEST_F(GuiTest, AboutShowsTheVersionAndTheWebPagesOpenInTheBrowser) {
    ASSERT_NE(Start(), nullptr);
    DialogSeam::Reset();
    QString title, version;
    DialogSeam::SetNextDialog([&](QDialog& box) {
        title = box.windowTitle();
        if (const auto* label = box.findChild<QLabel*>(QStringLiteral("Version"))) version = label->text();
        if (auto* credits = box.findChild<QLabel*>(QStringLiteral("Credits")))
            emit credits->linkActivated(QStringLiteral("https://www.astro.com/swisseph/"));
        return int(QDialog::Accepted);
    });
    Main().Action(QStringLiteral("actHelpAbout"))->trigger();
    EXPECT_EQ(title, "About");
    EXPECT_EQ(version, VersionLabel(programFile_));
    Main().Action(QStringLiteral("actHelpQELonWeb"))->trigger();
    EXPECT_EQ(DialogSeam::OpenedUrls(),
              (QList<QUrl>{QUrl("https://www.astro.com/swisseph/"), QUrl(QString::fromLatin1(kProductWebPage))}));
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

// Printer setup...: the paper chosen in the print dialog is the session's and qel.cf keeps it; a
// cancelled dialog keeps the paper there was.
TEST_F(GuiTest, PrinterSetupKeepsThePaperChosenInThePrintDialog) {
    ASSERT_NE(Start(), nullptr);
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        QString title;
        DialogSeam::SetNextDialog([&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            EXPECT_NE(print, nullptr);
            if (print == nullptr) return int(QDialog::Rejected);
            EXPECT_EQ(print->printer(), &Main().SharedPrinter().Printer());
            print->printer()->setPageSize(QPageSize(QPageSize::Letter));
            return answer;
        });
        Main().Action(QStringLiteral("actPrinterSetup"))->trigger();
        EXPECT_EQ(title, "Printer setup");
        EXPECT_EQ(Main().workspace().PaperSize(), answer == QDialog::Accepted ? "Letter" : "");
    }
    ASSERT_TRUE(Main().close());
    EXPECT_NE(ReadText(dir_ / "qel.cf").find("<PaperSize>Letter</PaperSize>"), std::string::npos);
}

}  // namespace
}  // namespace corvane::gui::test
