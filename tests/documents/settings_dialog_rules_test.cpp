#include <gtest/gtest.h>

#include <memory>

#include "documents/settings_dialog_rules.hpp"
#include "pe_builder.hpp"
#include "test_support.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;
using test_support::WriteFile;

// ---- "Formatting" ----

// What the radio groups show for the formats a document may carry, and what OK makes of them.
TEST(FormattingDlgRules, ItemsShownAndFormatsAfterOK) {
    struct Case {
        int angle, dateTime;          // set before showing (as read from a document)
        int angleItem, dateTimeItem;  // selected items
        int angleAfter, dateTimeAfter;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},       {1, 1, 1, 1, 1, 1},
        {0, 3, 0, 2, 0, 3},        // decimal year: "Decimal Year Number", kept
        {0, 2, 0, 2, 0, 3},        // time only is not offered: shown as decimal year, OK makes it 3
        {7, 9, 1, 2, 1, 3},        // beyond the last item: the last item
        {-1, -4, -1, -1, -1, -4},  // below: nothing selected, OK keeps the values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.angle << " " << c.dateTime);
        TFormattingDlgRules d;
        d.SetDateTimeFmt(static_cast<TDateTimeFmt>(c.dateTime));
        d.SetAngleFormat(static_cast<TAngleFormat>(c.angle));
        EXPECT_EQ(d.AngleItem(), c.angleItem);
        EXPECT_EQ(d.DateTimeItem(), c.dateTimeItem);
        d.OK();
        EXPECT_EQ(d.AngleFormat(), c.angleAfter);
        EXPECT_EQ(d.DateTimeFmt(), c.dateTimeAfter);
    }
}

TEST(FormattingDlgRules, ClicksCountOnlyWithOK) {
    TFormattingDlgRules d;
    d.SetDateTimeFmt(dtfTime);
    d.SetAngleFormat(afmSexagesimal);
    d.ClickDateTimeItem(1);
    d.ClickAngleItem(1);
    d.ClickDateTimeItem(3);               // no such item
    EXPECT_EQ(d.DateTimeFmt(), dtfTime);  // what Cancel leaves
    EXPECT_EQ(d.AngleFormat(), afmSexagesimal);
    d.OK();
    EXPECT_EQ(d.DateTimeFmt(), dtfDate);
    EXPECT_EQ(d.AngleFormat(), afmDecimal);
}

// ---- "delta T" ----

class DeltaTDlgRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = folder_.dir() + "DeltaT/";
        fs::create_directories(dir_);
        WriteFile(dir_ + "ten seconds", std::string("-3000 : 10\n3000 : 10\n"));
        WriteFile(dir_ + "Broken", std::string("1900 : 10\nno colon here\n"));
        WriteFile(dir_ + "a minute", std::string("-3000 : 60\n3000 : 60\n"));
        WriteFile(dir_ + ".hidden", std::string("-3000 : 1\n3000 : 1\n"));
        fs::create_directories(dir_ + "a folder");
        deltaT_ = std::make_unique<TDeltaTState>();
        deltaT_->SetUseInternalDeltaTTable(false);
    }
    // Delta T in seconds at the start of 2000.
    double Seconds() const { return static_cast<double>(deltaT_->DeltaT(2451544.5L) * 86400.0L); }

    TempFolder folder_;
    std::string dir_;
    std::unique_ptr<TDeltaTState> deltaT_;
};

TEST_F(DeltaTDlgRulesTest, ShowsTheFolderWithTheFileInUseSelected) {
    deltaT_->LoadDeltaTTable(dir_ + "ten seconds");
    TDeltaTDlgRules d(*deltaT_, dir_);
    EXPECT_EQ(d.CheckBoxCaption(), "from 1620 use internal delta T table  (v2009/2)");
    d.Show();
    EXPECT_EQ(d.FileNames(), (std::vector<std::string>{"a minute", "Broken", "ten seconds"}));
    EXPECT_EQ(d.SelectedFile(), 2);
    EXPECT_EQ(d.DeltaTFile(), dir_ + "ten seconds");
    EXPECT_FALSE(d.InternalTableChecked());
}

TEST_F(DeltaTDlgRulesTest, AFileOutsideTheFolderIsInUseButNotListed) {
    const std::string elsewhere = folder_.dir() + "elsewhere";
    WriteFile(elsewhere, std::string("-3000 : 5\n3000 : 5\n"));
    deltaT_->LoadDeltaTTable(elsewhere);
    TDeltaTDlgRules d(*deltaT_, dir_);
    d.Show();
    EXPECT_EQ(d.SelectedFile(), -1);
    EXPECT_EQ(d.DeltaTFile(), elsewhere);
    EXPECT_EQ(d.OK(), std::nullopt);
}

TEST_F(DeltaTDlgRulesTest, TheUsersFilesAreListedBesideTheInstalledOnes) {
    // The installation's folder holds the three fixture files; the user's own folder one more file
    // and a "ten seconds" of its own, which hides the installed one.
    const std::string mine = folder_.dir() + "mine/";
    std::filesystem::create_directories(mine);
    WriteFile(mine + "ten seconds", std::string("-3000 : 30\n3000 : 30\n"));
    WriteFile(mine + "Zero", std::string("-3000 : 0\n3000 : 0\n"));
    deltaT_->LoadDeltaTTable(mine + "ten seconds");
    TDeltaTDlgRules d(*deltaT_, mine, dir_);
    d.Show();
    EXPECT_EQ(d.FileNames(), (std::vector<std::string>{"a minute", "Broken", "ten seconds", "Zero"}));
    EXPECT_EQ(d.SelectedFile(), 2);
    d.ClickFile(0);
    EXPECT_EQ(d.DeltaTFile(), dir_ + "a minute");
    d.ClickFile(3);
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_EQ(deltaT_->DeltaTTable().FileName, mine + "Zero");
    EXPECT_DOUBLE_EQ(Seconds(), 0.0);
}

TEST_F(DeltaTDlgRulesTest, MissingFolderGivesAnEmptyList) {
    TDeltaTDlgRules d(*deltaT_, folder_.dir() + "none/");
    d.Show();
    EXPECT_TRUE(d.FileNames().empty());
}

TEST_F(DeltaTDlgRulesTest, OKWithoutAChoiceReloadsTheFileInUse) {
    deltaT_->LoadDeltaTTable(dir_ + "ten seconds");
    TDeltaTDlgRules d(*deltaT_, dir_);
    d.Show();
    WriteFile(dir_ + "ten seconds", std::string("-3000 : 20\n3000 : 20\n"));
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_DOUBLE_EQ(Seconds(), 20.0);
}

TEST_F(DeltaTDlgRulesTest, ClickThenOKLoadsTheChosenFile) {
    deltaT_->LoadDeltaTTable(dir_ + "ten seconds");
    TDeltaTDlgRules d(*deltaT_, dir_);
    d.Show();
    d.ClickFile(0);
    EXPECT_EQ(d.DeltaTFile(), dir_ + "a minute");
    EXPECT_DOUBLE_EQ(Seconds(), 10.0);  // nothing loads before OK
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_DOUBLE_EQ(Seconds(), 60.0);
    EXPECT_EQ(deltaT_->DeltaTTable().FileName, dir_ + "a minute");
}

// A file that does not load: the loader's message, and the file found at opening stays in use.
TEST_F(DeltaTDlgRulesTest, AFileThatDoesNotLoadKeepsThePreviousOne) {
    deltaT_->LoadDeltaTTable(dir_ + "ten seconds");
    TDeltaTDlgRules d(*deltaT_, dir_);
    d.Show();
    const std::optional<std::string> refusal = d.DoubleClickFile(1);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(*refusal, "Error reading delta-T table:\r\nLine 2: Syntax error.\r\n" + dir_ + "Broken");
    EXPECT_DOUBLE_EQ(Seconds(), 10.0);
    EXPECT_TRUE(deltaT_->DeltaTTable().IsLoaded);
    EXPECT_EQ(deltaT_->DeltaTTable().Error, 0);
    EXPECT_EQ(deltaT_->DeltaTTable().FileName, dir_ + "ten seconds");
    EXPECT_EQ(d.SelectedFile(), 2);  // the list shows the file in use again
    EXPECT_EQ(d.DeltaTFile(), dir_ + "ten seconds");
    d.ClickFile(1);  // a file removed after the list was filled
    fs::remove(dir_ + "Broken");
    EXPECT_EQ(d.OK(), "Error reading delta-T table:\r\nFile not found:\r\n" + dir_ + "Broken");
    EXPECT_DOUBLE_EQ(Seconds(), 10.0);
    d.ClickFile(0);
    EXPECT_EQ(d.OK(), std::nullopt);
    EXPECT_DOUBLE_EQ(Seconds(), 60.0);
}

// Nothing loaded yet in this run: OK without a choice reports that the file was not found and
// leaves the state as it was.
TEST_F(DeltaTDlgRulesTest, NothingLoadedYet) {
    TDeltaTDlgRules d(*deltaT_, dir_);
    d.Show();
    EXPECT_EQ(d.SelectedFile(), -1);
    EXPECT_EQ(d.OK(), "Error reading delta-T table:\r\nFile not found:\r\n");
    EXPECT_FALSE(deltaT_->DeltaTTable().IsLoaded);
    EXPECT_EQ(deltaT_->DeltaTTable().FileName, "");
    EXPECT_EQ(d.DoubleClickFile(2), std::nullopt);
    EXPECT_DOUBLE_EQ(Seconds(), 10.0);
}

// The switch acts at once and keeps its state through a failed load.
TEST_F(DeltaTDlgRulesTest, SwitchActsAtOnce) {
    deltaT_->SetUseInternalDeltaTTable(true);
    deltaT_->LoadDeltaTTable(dir_ + "ten seconds");
    TDeltaTDlgRules d(*deltaT_, dir_);
    d.Show();
    EXPECT_TRUE(d.InternalTableChecked());
    d.ClickInternalTable(false);
    EXPECT_FALSE(deltaT_->UseInternalDeltaTTable());
    EXPECT_TRUE(d.DoubleClickFile(1).has_value());
    EXPECT_FALSE(deltaT_->UseInternalDeltaTTable());
    EXPECT_FALSE(d.InternalTableChecked());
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
    WriteFile(folder / "zr.exe", test_support::PeImage(&resource));
}

TEST(PathToZRDlgRules, StatusLines) {
    EXPECT_EQ(ZRStatusLine(zrFound).Text, "Corvane Ephemeris installation has been found.");
    EXPECT_EQ(ZRStatusLine(zrFound).Colour, 0x000000u);
    EXPECT_EQ(ZRStatusLine(zrTooOld).Text, "Corvane Ephemeris v4.0 or higher is required.");
    EXPECT_EQ(ZRStatusLine(zrTooOld).Colour, 0xFF0000u);
    EXPECT_EQ(ZRStatusLine(zrNotFound).Text, "Corvane Ephemeris installation has NOT been found.");
    EXPECT_EQ(ZRStatusLine(zrNotFound).Colour, 0xFF0000u);
}

// Typed folders: the status follows every change; without the final separator it reads the same.
TEST(PathToZRDlgRules, TypedFolders) {
    TempFolder dir;
    InstallCompanion(dir.path() / "new", "4.0.0.0");
    InstallCompanion(dir.path() / "old", "3.9.0.0");
    FixedLookup lookup("");
    TPathToZRDlgRules d(lookup);
    EXPECT_EQ(d.Status(), zrNotFound);  // empty field
    struct Case {
        std::string typed;
        ZRCheckResult status;
    };
    const Case cases[] = {{dir.dir() + "new", zrFound},  {dir.dir() + "new/", zrFound},
                          {dir.dir() + "old", zrTooOld}, {dir.dir() + "none", zrNotFound},
                          {dir.dir(), zrNotFound},       {"", zrNotFound}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        d.FieldTextChanged(c.typed);
        EXPECT_EQ(d.Status(), c.status);
        EXPECT_EQ(d.FieldText(), c.typed);
        std::string expected = c.typed;
        AddTrailingBackslash(expected);
        EXPECT_EQ(d.ZRInstallationPath(), expected);
    }
}

// A companion that is found but whose Temporary folder cannot be made says so in red, naming the
// folder; the check itself changes nothing.
TEST(PathToZRDlgRules, AFoundCompanionThatCannotTakeDocumentsShowsWhy) {
    TempFolder dir;
    InstallCompanion(dir.path() / "zr", "4.0.0.0");
    WriteFile(dir.path() / "zr" / "Temporary", std::string("a file in the way"));
    FixedLookup lookup("");
    TPathToZRDlgRules d(lookup);
    d.FieldTextChanged(dir.dir() + "zr");
    EXPECT_EQ(d.Status(), zrFound);
    EXPECT_EQ(d.StatusLine().Colour, kStatusRed);
    EXPECT_NE(d.StatusLine().Text.find(dir.dir() + "zr/Temporary/"), std::string::npos) << d.StatusLine().Text;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "zr" / "Temporary"));
    fs::remove(dir.path() / "zr" / "Temporary");
    d.FieldTextChanged(dir.dir() + "zr");
    EXPECT_EQ(d.StatusLine().Text, "Corvane Ephemeris installation has been found.");
    EXPECT_FALSE(fs::exists(dir.path() / "zr" / "Temporary")) << "the dialog's check creates nothing";
}

// The main window sets both values before showing; checking "Auto-detect" detects and disables
// the field, setting the value it already has detects nothing.
TEST(PathToZRDlgRules, AutoDetect) {
    TempFolder dir;
    InstallCompanion(dir.path() / "zr", "4.1.0.0");
    FixedLookup lookup("\"" + dir.dir() + "zr/zr.exe\" \"%1\"");
    TPathToZRDlgRules d(lookup);
    EXPECT_TRUE(d.FieldEnabled());

    d.SetAutoDetectPathToZR(true);
    EXPECT_TRUE(d.AutoDetectChecked());
    EXPECT_FALSE(d.FieldEnabled());
    EXPECT_EQ(d.FieldText(), dir.dir() + "zr/");
    EXPECT_EQ(d.Status(), zrFound);

    d.SetZRInstallationPath(dir.dir() + "other");
    EXPECT_EQ(d.FieldText(), dir.dir() + "other/");
    EXPECT_EQ(d.ZRInstallationPath(), dir.dir() + "other/");
    d.SetAutoDetectPathToZR(true);  // unchanged: no detection
    EXPECT_EQ(d.ZRInstallationPath(), dir.dir() + "other/");
    EXPECT_EQ(d.Status(), zrNotFound);

    d.ClickAutoDetect(false);
    EXPECT_FALSE(d.AutoDetectPathToZR());
    EXPECT_TRUE(d.FieldEnabled());
    EXPECT_EQ(d.ZRInstallationPath(), dir.dir() + "other/");
    d.ClickAutoDetect(true);
    EXPECT_EQ(d.ZRInstallationPath(), dir.dir() + "zr/");
}

TEST(PathToZRDlgRules, AutoDetectWithoutRegistrationEmptiesTheField) {
    FixedLookup lookup("");
    TPathToZRDlgRules d(lookup);
    d.SetZRInstallationPath("/opt/zr");
    d.ClickAutoDetect(true);
    EXPECT_EQ(d.FieldText(), "");
    EXPECT_EQ(d.ZRInstallationPath(), "");
    EXPECT_EQ(d.StatusLine().Text, "Corvane Ephemeris installation has NOT been found.");
}

}  // namespace
}  // namespace corvane
