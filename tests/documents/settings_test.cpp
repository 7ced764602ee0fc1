#include <gtest/gtest.h>

#include "documents/workspace.hpp"
#include "pe_builder.hpp"
#include "timecore/error.hpp"
#include "workspace_fixture.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::WriteFile;

void InstallCompanion(const fs::path& folder) {
    fs::create_directories(folder);
    test_support::VersionResourceSpec resource;
    resource.Strings = {{"FileVersion", "4.2.0.17"}};
    WriteFile(folder / "zr.exe", test_support::PeImage(&resource));
}

// An installation without database; the companion is registered in "registered/" and a second
// valid one sits in "chosen/".
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = folder_.path() / "inst" / "qel";
        fs::create_directories(program_.parent_path());
        InstallCompanion(folder_.path() / "registered");
        InstallCompanion(folder_.path() / "chosen");
        lookup_.command_ = "\"" + folder_.dir() + "registered/zr.exe\" \"%1\"";
        SetupInstallationPaths(paths_, program_, lookup_);
        ws_ = std::make_unique<Workspace>(paths_, deltaT_, lookup_, program_);
        cfg_ = ws_->CfgFileName();
    }

    std::string Settings(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<QELConfiguration>" + body +
               "</QELConfiguration>\r\n";
    }

    test_support::TempFolder folder_;
    fs::path program_;
    test_support::FixedLookup lookup_;
    TInstallationPaths paths_;
    TDeltaTState deltaT_;
    std::unique_ptr<Workspace> ws_;
    std::string cfg_;
};

TEST_F(SettingsTest, MissingFileIsCreatedEmptyAndGivesDefaults) {
    ASSERT_FALSE(fs::exists(cfg_));
    ws_->SetMainPosition(300, 400);
    ws_->ReadProgramSettings();
    EXPECT_EQ(ReadFile(cfg_),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<QELConfiguration>\r\n"
              "</QELConfiguration>\r\n");
    EXPECT_EQ(ws_->MainLeft(), 1);
    EXPECT_EQ(ws_->MainTop(), 1);
    EXPECT_TRUE(ws_->AutoDetectPathToZR());
    EXPECT_EQ(paths_.ZRInstallationDir, folder_.dir() + "registered/");
    EXPECT_TRUE(paths_.ZRAvailable);
}

TEST_F(SettingsTest, ValueRules) {
    struct Case {
        const char* body;
        int left, top;
        bool autodetect;
    };
    const Case cases[] = {
        {"<Left>100</Left><Top>-20</Top><AutoDetectPathToZR>true</AutoDetectPathToZR>", 100, -20, true},
        {"<AutoDetectPathToZR>TRUE</AutoDetectPathToZR>", 1, 1, true},
        {"<AutoDetectPathToZR>True</AutoDetectPathToZR>", 1, 1, true},
        {"<AutoDetectPathToZR>1</AutoDetectPathToZR>", 1, 1, false},
        {"<AutoDetectPathToZR>yes</AutoDetectPathToZR>", 1, 1, false},
        {"<AutoDetectPathToZR></AutoDetectPathToZR>", 1, 1, true},
        {"<Left>abc</Left><Top>12.5</Top>", 1, 1, true},
        {"<Left>$0000001F</Left><Top> 7</Top>", 31, 1, true},
        {"<left>5</left><Left>6<X/></Left>", 1, 1, true},
    };
    for (const auto& c : cases) {
        WriteFile(cfg_, Settings(c.body));
        ws_->ReadProgramSettings();
        EXPECT_EQ(ws_->MainLeft(), c.left) << c.body;
        EXPECT_EQ(ws_->MainTop(), c.top) << c.body;
        EXPECT_EQ(ws_->AutoDetectPathToZR(), c.autodetect) << c.body;
    }
}

TEST_F(SettingsTest, CompanionFolderByDetectionOrByTheStoredPath) {
    const std::string chosen = folder_.dir() + "chosen/";
    // Automatic detection on: the stored folder has no effect.
    WriteFile(cfg_, Settings("<PathToZR>" + chosen + "</PathToZR>"));
    ws_->ReadProgramSettings();
    EXPECT_EQ(paths_.ZRInstallationDir, folder_.dir() + "registered/");

    // Off: the stored folder is checked and its temporary folder created.
    WriteFile(cfg_, Settings("<AutoDetectPathToZR>False</AutoDetectPathToZR><PathToZR>" + folder_.dir() +
                             "chosen</PathToZR>"));
    ws_->ReadProgramSettings();
    EXPECT_TRUE(paths_.ZRAvailable);
    EXPECT_EQ(paths_.ZRInstallationDir, chosen);
    EXPECT_EQ(paths_.ZRTemporaryDir, chosen + "Temporary/");
    EXPECT_TRUE(fs::is_directory(chosen + "Temporary/"));

    // Off, and the folder holds no companion: available no longer, nothing reported.
    WriteFile(cfg_, Settings("<AutoDetectPathToZR>False</AutoDetectPathToZR><PathToZR>" + folder_.dir() +
                             "</PathToZR>"));
    ws_->ReadProgramSettings();
    EXPECT_FALSE(paths_.ZRAvailable);
    EXPECT_EQ(paths_.ZRTemporaryDir, "");

    // Off without a stored folder: the folder found at start stays.
    paths_.ZRInstallationDir = chosen;
    WriteFile(cfg_, Settings("<AutoDetectPathToZR>false</AutoDetectPathToZR>"));
    ws_->ReadProgramSettings();
    EXPECT_EQ(paths_.ZRInstallationDir, chosen);
    EXPECT_TRUE(paths_.ZRAvailable);
}

TEST_F(SettingsTest, ReadingNeverRewritesTheFile) {
    const std::string text = Settings("<Left>5</Left><Future>kept</Future>");
    WriteFile(cfg_, text);
    const auto stamp = fs::last_write_time(cfg_);
    ws_->ReadProgramSettings();
    EXPECT_EQ(ReadFile(cfg_), text);
    EXPECT_EQ(fs::last_write_time(cfg_), stamp);

}

// A settings file that cannot be read is never lost: it is moved aside whole, once said, and its
// values take their defaults; a second one goes beside the first under a dated name.
TEST_F(SettingsTest, AnUnreadableFileIsKeptBesideAndReadAsDefaults) {
    const std::string bad = "<?xml version=\"1.0\"?><QELConfiguration><Left>5</QELConfiguration>";
    WriteFile(cfg_, bad);
    ws_->SetMainPosition(40, 50);
    const std::optional<std::string> notice = ws_->ReadProgramSettings();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->rfind("The program settings could not be read:\r\nThe XML document \"" + cfg_, 0), 0u)
        << *notice;
    EXPECT_NE(notice->find("The file is kept as \"" + cfg_ + ".bak\"."), std::string::npos) << *notice;
    EXPECT_EQ(ReadFile(cfg_ + ".bak"), bad);
    EXPECT_FALSE(fs::exists(cfg_));
    EXPECT_EQ(ws_->MainLeft(), 1);
    EXPECT_EQ(ws_->MainTop(), 1);
    EXPECT_TRUE(ws_->AutoDetectPathToZR());
    EXPECT_TRUE(ws_->CfgFileReplaceable());

    const std::string second = std::string("\0\0\xff garbage", 11);
    WriteFile(cfg_, second);
    ASSERT_TRUE(ws_->ReadProgramSettings().has_value());
    EXPECT_EQ(ReadFile(cfg_ + ".bak"), bad);
    std::vector<std::string> dated;
    for (const auto& e : fs::directory_iterator(fs::path(cfg_).parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("qel.cf.", 0) == 0 && name != "qel.cf.bak") dated.push_back(name);
    }
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(ReadFile(fs::path(cfg_).parent_path() / dated[0]), second);
    EXPECT_EQ(dated[0].substr(dated[0].size() - 4), ".bak");
}

TEST_F(SettingsTest, WritingReplacesTheWholeFile) {
    WriteFile(cfg_, Settings("<Future>dropped</Future><Left>9</Left>"));
    ws_->ReadProgramSettings();
    ws_->SetMainPosition(-5, 120);
    ws_->ApplyCompanionLocation(false, " " + folder_.dir() + "chosen ");
    ws_->WriteProgramSettings();
    EXPECT_EQ(ReadFile(cfg_),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<QELConfiguration><Left>-5</Left>"
              "<Top>120</Top><AutoDetectPathToZR>False</AutoDetectPathToZR><PathToZR>" +
                  folder_.dir() + "chosen/</PathToZR></QELConfiguration>\r\n");

    // Read back in a new run.
    TInstallationPaths paths;
    SetupInstallationPaths(paths, program_, lookup_);
    TDeltaTState deltaT;
    Workspace next(paths, deltaT, lookup_, program_);
    next.ReadProgramSettings();
    EXPECT_EQ(next.MainLeft(), -5);
    EXPECT_EQ(next.MainTop(), 120);
    EXPECT_FALSE(next.AutoDetectPathToZR());
    EXPECT_EQ(paths.ZRInstallationDir, folder_.dir() + "chosen/");
}

// The session's printer and paper are kept once chosen, after the Part's four values, and read
// back; a file without them gives the system's default printer on A4.
TEST_F(SettingsTest, PrinterAndPaperAreKeptOnceChosen) {
    ws_->ReadProgramSettings();
    EXPECT_EQ(ws_->PrinterName(), "");
    EXPECT_EQ(ws_->PaperSize(), "");
    ws_->WriteProgramSettings();
    EXPECT_EQ(ReadFile(cfg_).find("<Printer>"), std::string::npos);
    EXPECT_EQ(ReadFile(cfg_).find("<PaperSize>"), std::string::npos);

    ws_->SetPrinterChoice("Office <2nd floor>", "Letter");
    ws_->WriteProgramSettings();
    EXPECT_NE(ReadFile(cfg_).find("</PathToZR><Printer>Office &lt;2nd floor&gt;</Printer>"
                                  "<PaperSize>Letter</PaperSize></QELConfiguration>"),
              std::string::npos)
        << ReadFile(cfg_);
    TInstallationPaths paths;
    SetupInstallationPaths(paths, program_, lookup_);
    TDeltaTState deltaT;
    Workspace next(paths, deltaT, lookup_, program_);
    next.ReadProgramSettings();
    EXPECT_EQ(next.PrinterName(), "Office <2nd floor>");
    EXPECT_EQ(next.PaperSize(), "Letter");
}

TEST_F(SettingsTest, CompanionLocationCommand) {
    // An empty folder only stores the choice.
    paths_.ZRAvailable = true;
    EXPECT_TRUE(ws_->ApplyCompanionLocation(false, "  "));
    EXPECT_FALSE(ws_->AutoDetectPathToZR());
    EXPECT_EQ(paths_.ZRInstallationDir, "");
    EXPECT_FALSE(ws_->ApplyCompanionLocation(true, folder_.dir()));
    EXPECT_FALSE(paths_.ZRAvailable);
    EXPECT_TRUE(ws_->ApplyCompanionLocation(true, folder_.dir() + "chosen"));
    EXPECT_EQ(paths_.ZRTemporaryDir, folder_.dir() + "chosen/Temporary/");
}

TEST_F(SettingsTest, ThePlaceIsKeptAsANewElementAndReadBack) {
    WriteFile(cfg_, Settings("<Left>9</Left>"));
    ws_->ReadProgramSettings();
    EXPECT_FALSE(ws_->UserPlace().has_value());
    const sky::UserPlace berlin{"Berlin", {52.52, 13.4, 35}, "Europe/Berlin"};
    ws_->SetUserPlace(berlin);
    ws_->WriteProgramSettings();
    const std::string text = ReadFile(cfg_);
    EXPECT_NE(
        text.find("<Place><Name>Berlin</Name><Latitude>52.52</Latitude><Longitude>13.4</Longitude>"
                  "<Elevation>35</Elevation><TimeZone>Europe/Berlin</TimeZone></Place></QELConfiguration>"),
        std::string::npos)
        << text;

    TInstallationPaths paths;
    SetupInstallationPaths(paths, program_, lookup_);
    TDeltaTState deltaT;
    Workspace next(paths, deltaT, lookup_, program_);
    next.ReadProgramSettings();
    ASSERT_TRUE(next.UserPlace().has_value());
    EXPECT_EQ(*next.UserPlace(), berlin);
    EXPECT_EQ(next.MainLeft(), 9);
    // The place read gives every table its local columns, and taking it away takes them away.
    ASSERT_NE(next.LocalSky(), nullptr);
    EXPECT_EQ(next.LocalSky()->Place(), berlin);
    for (int n = 0; n < kTableCount; ++n) EXPECT_EQ(next.Window(n).Table.LocalSky(), next.LocalSky()) << n;
    next.SetUserPlace(std::nullopt);
    EXPECT_EQ(next.LocalSky(), nullptr);
    for (int n = 0; n < kTableCount; ++n) EXPECT_EQ(next.Window(n).Table.LocalColumnCount(), 0) << n;
}

TEST_F(SettingsTest, APlaceThatCannotBeReadIsNoneAndFaultyPartsTakeTheirDefaults) {
    struct Case {
        const char* body;
        bool place;
        double elevation;
        const char* zone;
    };
    const Case cases[] = {
        {"<Place><Latitude>52.5</Latitude><Longitude>13.4</Longitude></Place>", true, 0.0, ""},
        {"<Place><Longitude>13.4</Longitude></Place>", false, 0, ""},
        {"<Place><Latitude>95</Latitude><Longitude>13.4</Longitude></Place>", false, 0, ""},
        {"<Place><Latitude>52,5</Latitude><Longitude>13.4</Longitude></Place>", false, 0, ""},
        {"<Place><Latitude>52.5</Latitude><Longitude>13.4</Longitude><Elevation>high</Elevation>"
         "<TimeZone>Europe/Berlin</TimeZone></Place>",
         true, 0.0, "Europe/Berlin"},
        {"<Place><Latitude>52.5</Latitude><Longitude>13.4</Longitude><Elevation>20000</Elevation>"
         "<TimeZone>Mars/Olympus</TimeZone></Place>",
         true, 0.0, ""},
        {"<Place>Berlin</Place>", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        WriteFile(cfg_, Settings(c.body));
        ws_->SetUserPlace(sky::UserPlace{"old", {1, 2, 3}, ""});
        ws_->ReadProgramSettings();
        ASSERT_EQ(ws_->UserPlace().has_value(), c.place);
        if (!c.place) continue;
        EXPECT_EQ(ws_->UserPlace()->where.elevation, c.elevation);
        EXPECT_EQ(ws_->UserPlace()->zone, c.zone);
    }
}

}  // namespace
}  // namespace corvane
