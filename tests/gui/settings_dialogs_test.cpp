// The settings dialogs of the main window driven as a user drives them.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include "../documents/pe_builder.hpp"
#include "../documents/test_support.hpp"
#include "documents/settings_dialog_rules.hpp"
#include "gui/dialog_seam.hpp"
#include "modal_dialog.hpp"
#include "gui/settings_dialogs.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace corvane::gui {
namespace {

namespace fs = std::filesystem;

class SettingsDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { DialogSeam::Reset(); }
    void TearDown() override { DialogSeam::Reset(); }

    template <class Exec>
    static bool WithModal(Exec exec, std::function<void(QDialog&)> drive) {
        return DriveModal(exec, std::move(drive));
    }
};

// ---- "Formatting" ----

// A document may carry code 2 (time only): the dialog shows "Decimal Year Number"; OK makes it 3,
// Escape keeps 2.
TEST_F(SettingsDialogsTest, FormattingShowsTimeOnlyAsDecimalYear) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Escape");
        TDisplayFormats formats;
        formats.DateTimeFmt = dtfTime;
        formats.AngleFormat = afmDecimal;
        const bool accepted =
            WithModal([&] { return ExecFormattingDialog(nullptr, formats); },
                      [&](QDialog& d) {
                          auto& dialog = dynamic_cast<TFormattingDlg&>(d);
                          EXPECT_EQ(dialog.windowTitle(), "Formatting");
                          EXPECT_EQ(dialog.DateTimeButton(2)->text(), "Decimal Year Number");
                          EXPECT_TRUE(dialog.DateTimeButton(2)->isChecked());
                          EXPECT_FALSE(dialog.DateTimeButton(0)->isChecked());
                          EXPECT_TRUE(dialog.AngleButton(1)->isChecked());
                          QTest::keyClick(&dialog, ok ? Qt::Key_Return : Qt::Key_Escape);
                      });
        EXPECT_EQ(accepted, ok);
        EXPECT_EQ(formats.DateTimeFmt, ok ? dtfYear : dtfTime);
        EXPECT_EQ(formats.AngleFormat, afmDecimal);
    }
}

TEST_F(SettingsDialogsTest, FormattingClicksTakeEffectOnOK) {
    TDisplayFormats formats;
    ASSERT_TRUE(
        WithModal([&] { return ExecFormattingDialog(nullptr, formats); },
                  [&](QDialog& d) {
                      auto& dialog = dynamic_cast<TFormattingDlg&>(d);
                      QStringList items;
                      for (int i = 0; i < 3; ++i) items << dialog.DateTimeButton(i)->text();
                      EXPECT_EQ(items, (QStringList{"Date and Time", "Date only", "Decimal Year Number"}));
                      EXPECT_EQ(dialog.AngleButton(0)->text(), "Sexagesimal");
                      QTest::mouseClick(dialog.AngleButton(1), Qt::LeftButton);
                      QTest::mouseClick(dialog.DateTimeButton(1), Qt::LeftButton);
                      QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
                  }));
    EXPECT_EQ(formats.AngleFormat, afmDecimal);
    EXPECT_EQ(formats.DateTimeFmt, dtfDate);
}

// ---- "delta T" ----

class DeltaTDialogTest : public SettingsDialogsTest {
  protected:
    void SetUp() override {
        SettingsDialogsTest::SetUp();
        dir_ = folder_.dir() + "DeltaT/";
        fs::create_directories(dir_);
        test_support::WriteFile(dir_ + "ten seconds", std::string("-3000 : 10\n3000 : 10\n"));
        test_support::WriteFile(dir_ + "broken", std::string("-3000 : 10\n2000 : 10\n1000 : 10\n"));
        test_support::WriteFile(dir_ + "a minute", std::string("-3000 : 60\n3000 : 60\n"));
        deltaT_ = std::make_unique<TDeltaTState>();
        deltaT_->SetUseInternalDeltaTTable(false);
        deltaT_->LoadDeltaTTable(dir_ + "ten seconds");
    }
    double Seconds() const { return static_cast<double>(deltaT_->DeltaT(2451544.5L) * 86400.0L); }
    static void ClickRow(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    test_support::TempFolder folder_;
    std::string dir_;
    std::unique_ptr<TDeltaTState> deltaT_;
};

// A file that does not load: the loader's message, the dialog stays with the file in use selected
// again, and Escape leaves with the previous file still in use.
TEST_F(DeltaTDialogTest, RefusedFileAndTheWayOut) {
    const bool accepted = WithModal(
        [&] { return ExecDeltaTDialog(nullptr, *deltaT_, dir_); },
        [&](QDialog& d) {
            auto& dialog = dynamic_cast<TDeltaTDlg&>(d);
            EXPECT_EQ(dialog.windowTitle(), "delta T");
            QListWidget* list = dialog.FileList();
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(1)->text(), "broken");
            EXPECT_EQ(list->currentRow(), 2);  // "ten seconds", in use
            EXPECT_EQ(dialog.InternalTableBox()->text(), "from 1620 use internal delta T table  (v2009/2)");
            EXPECT_FALSE(dialog.InternalTableBox()->isChecked());

            ClickRow(list, 1);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            EXPECT_EQ(DialogSeam::ShownTexts(),
                      QStringList{QString::fromStdString(
                          "Error reading delta-T table:\nLine 3: No ascending order.\n" + dir_ + "broken")});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(list->currentRow(), 2);
            EXPECT_TRUE(list->item(2)->isSelected());
            EXPECT_DOUBLE_EQ(Seconds(), 10.0);

            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
        });
    EXPECT_FALSE(accepted);
    EXPECT_DOUBLE_EQ(Seconds(), 10.0);
    EXPECT_EQ(deltaT_->DeltaTTable().FileName, dir_ + "ten seconds");
}

TEST_F(DeltaTDialogTest, DoubleClickLoadsAndCloses) {
    ASSERT_TRUE(WithModal([&] { return ExecDeltaTDialog(nullptr, *deltaT_, dir_); },
                          [&](QDialog& d) {
                              auto& dialog = dynamic_cast<TDeltaTDlg&>(d);
                              QListWidget* list = dialog.FileList();
                              const QPoint at = list->visualItemRect(list->item(0)).center();
                              QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                              QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                              EXPECT_FALSE(dialog.isVisible());
                          }));
    EXPECT_DOUBLE_EQ(Seconds(), 60.0);
    EXPECT_TRUE(DialogSeam::ShownTexts().isEmpty());
}

// The check box switches the built-in table at once; Cancel does not take it back.
TEST_F(DeltaTDialogTest, SwitchActsAtOnceEvenWhenCancelled) {
    const bool accepted = WithModal([&] { return ExecDeltaTDialog(nullptr, *deltaT_, dir_); },
                                    [&](QDialog& d) {
                                        auto& dialog = dynamic_cast<TDeltaTDlg&>(d);
                                        QTest::mouseClick(dialog.InternalTableBox(), Qt::LeftButton);
                                        EXPECT_TRUE(deltaT_->UseInternalDeltaTTable());
                                        dialog.reject();
                                    });
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(deltaT_->UseInternalDeltaTTable());
}

// ---- "Corvane Ephemeris Installation" ----

class FixedLookup : public TCompanionLookup {
  public:
    explicit FixedLookup(std::string command) : command_(std::move(command)) {}
    std::string OpenCommand() const override { return command_; }

  private:
    std::string command_;
};

void InstallCompanion(const fs::path& folder, const std::string& version) {
    fs::create_directories(folder);
    test_support::VersionResourceSpec resource;
    resource.Strings = {{"FileVersion", version}};
    test_support::WriteFile(folder / "zr.exe", test_support::PeImage(&resource));
}

QColor StatusColour(const TPathToZRDlg& dialog) {
    return dialog.StatusLabel()->palette().color(QPalette::WindowText);
}

TEST_F(SettingsDialogsTest, CompanionStatusLineFollowsTheField) {
    test_support::TempFolder dir;
    InstallCompanion(dir.path() / "zr", "4.0.2.0");
    InstallCompanion(dir.path() / "old", "3.1.0.0");
    fs::create_directories(dir.path() / "empty");
    FixedLookup lookup("");
    TPathToZRDlg dialog(lookup);
    dialog.SetAutoDetectPathToZR(false);
    dialog.SetZRInstallationPath("");
    EXPECT_EQ(dialog.windowTitle(), "Corvane Ephemeris Installation");
    EXPECT_EQ(dialog.StatusLabel()->text(), "Corvane Ephemeris installation has NOT been found.");
    EXPECT_EQ(StatusColour(dialog), QColor(Qt::red));
    EXPECT_TRUE(dialog.StatusLabel()->wordWrap());

    struct Case {
        std::string typed;
        const char* status;
        QColor colour;
    };
    const Case cases[] = {
        {dir.dir() + "zr", "Corvane Ephemeris installation has been found.", Qt::black},
        {dir.dir() + "old", "Corvane Ephemeris v4.0 or higher is required.", Qt::red},
        {dir.dir() + "empty", "Corvane Ephemeris installation has NOT been found.", Qt::red},
        {dir.dir() + "none", "Corvane Ephemeris installation has NOT been found.", Qt::red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.FolderEdit()->clear();
        QTest::keyClicks(dialog.FolderEdit(), QString::fromStdString(c.typed));
        EXPECT_EQ(dialog.StatusLabel()->text(), c.status);
        EXPECT_EQ(StatusColour(dialog), c.colour);
        EXPECT_EQ(dialog.ZRInstallationPath(), c.typed + "/");
    }
}

TEST_F(SettingsDialogsTest, CompanionAutoDetectAndBrowse) {
    test_support::TempFolder dir;
    InstallCompanion(dir.path() / "zr", "4.0.0.0");
    FixedLookup lookup("\"" + dir.dir() + "zr/zr.exe\" \"%1\"");
    TPathToZRDlg dialog(lookup);
    dialog.SetAutoDetectPathToZR(false);
    dialog.SetZRInstallationPath(dir.dir() + "elsewhere");
    EXPECT_EQ(dialog.FolderEdit()->text().toStdString(), dir.dir() + "elsewhere/");
    EXPECT_TRUE(dialog.FolderEdit()->isEnabled());

    QTest::mouseClick(dialog.AutoDetectBox(), Qt::LeftButton);
    EXPECT_TRUE(dialog.AutoDetectPathToZR());
    EXPECT_FALSE(dialog.FolderEdit()->isEnabled());
    EXPECT_FALSE(dialog.BrowseButton()->isEnabled());
    EXPECT_EQ(dialog.FolderEdit()->text().toStdString(), dir.dir() + "zr/");
    EXPECT_EQ(dialog.StatusLabel()->text(), "Corvane Ephemeris installation has been found.");

    QTest::mouseClick(dialog.AutoDetectBox(), Qt::LeftButton);
    EXPECT_FALSE(dialog.AutoDetectPathToZR());
    ASSERT_TRUE(dialog.BrowseButton()->isEnabled());
    DialogSeam::SetNextFileName(QString::fromStdString(dir.dir() + "empty"));
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.ZRInstallationPath(), dir.dir() + "empty/");
    EXPECT_EQ(dialog.StatusLabel()->text(), "Corvane Ephemeris installation has NOT been found.");
    DialogSeam::SetNextFileName("");  // cancelled: nothing changes
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.ZRInstallationPath(), dir.dir() + "empty/");
}

TEST_F(SettingsDialogsTest, CompanionLinkOpensTheHomePage) {
    FixedLookup lookup("");
    TPathToZRDlg dialog(lookup);
    QLabel* link = dialog.HomePageLink();
    EXPECT_TRUE(link->text().contains(QStringLiteral("href=\"https://corvane.org/ephemeris/\"")));
    EXPECT_TRUE(link->text().contains(QStringLiteral(">visit Corvane Ephemeris home page</a>")));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // A click on the caption hands the page to the desktop's browser.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint onCaption(link->contentsRect().left() + 20, link->contentsRect().center().y());
    QTest::mouseClick(link, Qt::LeftButton, {}, onCaption);
    EXPECT_EQ(DialogSeam::OpenedUrls(), QList<QUrl>{QUrl("https://corvane.org/ephemeris/")});
}

}  // namespace
}  // namespace corvane::gui
