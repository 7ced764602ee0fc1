#include "handover/ephemeris_writer.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "handover_fixture.hpp"
#include "timecore/error.hpp"
#include "xmlio/file_replace.hpp"

namespace corvane::test {
namespace {

class WriterTest : public HandoverTest {
  protected:
    // An eclipse-like set-up with every parameter away from its default.
    static TZRDocumentParameters Parameters() {
        TZRDocumentParameters p;
        p.ReferenceFrame = rfEquatorial;
        p.CoordinateCenter = ccTopocentric;
        p.Nutation = true;
        p.Bodies = {9, 10};
        for (int q : {12, 13, 14, 15, 44, 45}) p.Quantities[static_cast<std::size_t>(q)] = true;
        p.ReferenceBody = 10;
        p.JD0 = "2000-01-01  12:00";
        p.StepSize = "0:00:30";
        p.StepsA = 300;
        p.StepsB = 301;
        TObserverData observer;
        observer.SetPlace("12.3N / 45.6W (Point of greatest solar eclipse)");
        observer.SetGeoLongitude(0.5L);
        observer.SetGeoLatitude(-0.25L);
        observer.SetGeoElevation(0);
        observer.SetStdTimeZone(0);
        observer.SetDSTs("");
        p.Observer = observer;
        p.PlotBody = 9;
        p.PlotQty = 15;
        p.PlotUnit = 2;
        p.StarChartdLatVP = 8;
        p.StarChartEpoch = 2451544.5L;
        p.StarChartCenter = 10;
        p.LayoutFileName = "l8.lyt";
        p.Description = "Sun & Moon <total>\r\nGamma     = 0.1234";
        return p;
    }
};

struct ElementCase {
    const char* Path;
    const char* Selected;  // as written for the selected event
    const char* All;       // as written for the list of all events
};

// Every leaf value of the document (Ephemeris/Bodies and Quantities are checked apart).
const ElementCase kElements[] = {
    {"Major", "4", "4"},
    {"Minor", "0", "0"},
    {"Content", "Corvane Ephemeris Document File", "Corvane Ephemeris Document File"},
    {"DeltaT/UseInternalDeltaTTable", "False", "False"},
    {"DeltaT/DeltaTFile", "constant hour.txt", "constant hour.txt"},
    {"Ephemeris/AzimuthMode", "0", "0"},
    {"Ephemeris/CorrectionMode", "1", "1"},
    {"Ephemeris/DifferenceMode", "0", "0"},
    {"Ephemeris/DataView", "0", "0"},
    {"Ephemeris/EphemerisType", "0", "0"},
    {"Ephemeris/ReferenceFrame", "0", "0"},
    {"Ephemeris/CoordinateCenter", "3", "3"},
    {"Ephemeris/MagMode", "1", "1"},
    {"Ephemeris/MoonCorrection", "True", "True"},
    {"Ephemeris/Nutation", "True", "True"},
    {"Ephemeris/Refraction", "False", "False"},
    {"Ephemeris/ShowLocalCalendar", "False", "False"},
    {"Ephemeris/ReferenceBody", "10", "10"},
    {"Ephemeris/Format/AngleFmt", "0", "0"},
    {"Ephemeris/Format/DateTimeFmt", "0", "0"},
    {"Ephemeris/Format/TimeSpanFmt", "1", "1"},
    {"Ephemeris/Format/SatelliteDistFmt", "1", "1"},
    {"Ephemeris/Format/PhaseFmt", "0", "0"},
    {"Ephemeris/Format/RAFmt", "0", "0"},
    {"Ephemeris/Format/VelocityFmt", "0", "0"},
    {"Ephemeris/Observer/Place", "12.3N / 45.6W (Point of greatest solar eclipse)", "<missing>"},
    {"Ephemeris/Observer/GeoLongitude", "0.5", "<missing>"},
    {"Ephemeris/Observer/GeoLatitude", "-0.25", "<missing>"},
    {"Ephemeris/Observer/GeoElevation", "0", "<missing>"},
    {"Ephemeris/Observer/Temperature", "20", "<missing>"},
    {"Ephemeris/Observer/Pressure", "1010", "<missing>"},
    {"Ephemeris/Observer/StdTimeZone", "0", "<missing>"},
    {"Ephemeris/Observer/DSTs", "", "<missing>"},
    {"TimeDlg/Definition", "0", "2"},
    {"TimeDlg/TimeScale", "1", "1"},
    {"TimeDlg/TimeShift", "no time shift", "no time shift"},
    {"TimeDlg/JD01", "2000-01-01  12:00", "Today"},
    {"TimeDlg/JD02", "Today", "Today"},
    {"TimeDlg/JD12", "Tomorrow", "Tomorrow"},
    {"TimeDlg/GoTo1", "JD0", "JD0"},
    {"TimeDlg/GoTo2", "Now", "Now"},
    {"TimeDlg/StepsA", "300", "24"},
    {"TimeDlg/StepsB", "301", "24"},
    {"TimeDlg/StepSize1", "0:00:30", "1:00"},
    {"TimeDlg/StepSize2", "1:00", "1:00"},
    {"TimeDlg/Discrete", "",
     "// Sun & Moon <total>\r\n// Gamma     = 0.1234\r\n2000-01-01  12:00\r\n2000-03-01  00:00\r\n"},
    {"TimeDlg/Script", "", ""},
    {"EphemerisGrid/Row", "0", "0"},
    {"EphemerisGrid/Col", "1", "1"},
    {"Scripting/Language", "0", "0"},
    {"XYDiagram/ShowLegend", "True", "True"},
    {"XYDiagram/AutoColor", "True", "True"},
    {"XYDiagram/Detect360", "True", "True"},
    {"XYDiagram/PlotInfo/Series/HasData", "True", "True"},
    {"XYDiagram/PlotInfo/Series/ID", "9015", "9015"},
    {"XYDiagram/PlotInfo/Series/YAxis", "0", "0"},
    {"XYDiagram/PlotInfo/Series/ForceNewYAxis", "False", "False"},
    {"XYDiagram/PlotInfo/Series/Color", "$00800000", "$00800000"},
    {"XYDiagram/PlotInfo/Series/LineWidth", "1", "1"},
    {"XYDiagram/PlotInfo/Series/LineStyle", "0", "5"},
    {"XYDiagram/PlotInfo/Series/Marker", "0", "1"},
    {"XYDiagram/XAxis/Color", "$00000000", "$00000000"},
    {"XYDiagram/XAxis/Format", "0", "0"},
    {"XYDiagram/XAxis/Ticks", "7", "7"},
    {"XYDiagram/YAxes/YAxis/Quantity", "15", "15"},
    {"XYDiagram/YAxes/YAxis/UnitOfMeasurement", "2", "2"},
    {"XYDiagram/YAxes/YAxis/Color", "$00800000", "$00800000"},
    {"XYDiagram/YAxes/YAxis/Ticks", "5", "5"},
    {"XYDiagram/YAxes/YAxis/HasSeries/Series", "True", "True"},
    {"XYDiagram/Grid/Color", "$00C0C0C0", "$00C0C0C0"},
    {"XYDiagram/Grid/Style", "4", "4"},
    {"XYDiagram/Grid/Layer", "1", "1"},
    {"StarChart/Epoch", "2451544.5", "2451544.5"},
    {"StarChart/EpochMode", "0", "0"},
    {"StarChart/GridMode", "2", "1"},
    {"StarChart/CentralBody", "10", "10"},
    {"StarChart/HoldCentered", "False", "True"},
    {"StarChart/ViewPort/dLat", "8", "8"},
    {"Script/Form/Left", "20", "20"},
    {"Script/Form/Top", "100", "100"},
    {"Script/Form/Width", "600", "600"},
    {"Script/Form/Height", "500", "500"},
    {"Script/Form/Visible", "False", "False"},
    {"Script/Form/SplitterPos", "98", "98"},
    {"Memo/Text", "Generated by Corvane Astronomical Tables\r\nSun & Moon <total>\r\nGamma     = 0.1234",
     "Generated by Corvane Astronomical Tables\r\nSun & Moon <total>\r\nGamma     = 0.1234"},
    {"Memo/WordWrap", "True", "True"},
    {"Memo/Font/Name", "Courier New", "Courier New"},
    {"Memo/Font/Size", "8", "8"},
    {"Memo/Font/Color", "$00000000", "$00000000"},
    {"Docking/Version", "1", "1"},
};

// A series of two instants, kept apart from the writer: it is not copyable.
struct TwoInstants : TTimeSeries {
    TwoInstants() : TTimeSeries(0) {
        AddAsStr("2000-01-01  12:00");
        AddAsStr("2000-03-01  00:00");
    }
};

TEST_F(WriterTest, EveryElementOfBothDocuments) {
    WriteZRTmpFile_1(Environment(), Parameters());
    const auto selected = Written();
    const TwoInstants series;
    WriteZRTmpFile_2(Environment(), Parameters(), series);
    const auto all = Written();
    for (const ElementCase& c : kElements) {
        EXPECT_EQ(At(selected, c.Path), Lf(c.Selected)) << "selected event: " << c.Path;
        EXPECT_EQ(At(all, c.Path), Lf(c.All)) << "all events: " << c.Path;
    }
}

TEST_F(WriterTest, SiblingsInTheTablesProgramsOrder) {
    WriteZRTmpFile_1(Environment(), Parameters());
    const auto doc = Written();
    const pugi::xml_node root = doc.Root();
    EXPECT_EQ(std::string(root.name()), "ZRDocument");
    using Names = std::vector<std::string>;
    EXPECT_EQ(ChildNames(root),
              (Names{"Major", "Minor", "Content", "DeltaT", "Ephemeris", "TimeDlg", "EphemerisGrid",
                     "Scripting", "XYDiagram", "StarChart", "Script", "Memo", "Docking"}));
    EXPECT_EQ(ChildNames(root.child("DeltaT")), (Names{"UseInternalDeltaTTable", "DeltaTFile"}));
    EXPECT_EQ(
        ChildNames(root.child("Ephemeris")),
        (Names{"AzimuthMode", "CorrectionMode", "DifferenceMode", "DataView", "EphemerisType",
               "ReferenceFrame", "CoordinateCenter", "MagMode", "MoonCorrection", "Nutation", "Refraction",
               "ShowLocalCalendar", "ReferenceBody", "Bodies", "Quantities", "Format", "Observer"}));
    EXPECT_EQ(ChildNames(root.child("Ephemeris").child("Observer")),
              (Names{"Place", "GeoLongitude", "GeoLatitude", "GeoElevation", "Temperature", "Pressure",
                     "StdTimeZone", "DSTs"}));
    EXPECT_EQ(ChildNames(root.child("Ephemeris").child("Format")),
              (Names{"AngleFmt", "DateTimeFmt", "TimeSpanFmt", "SatelliteDistFmt", "PhaseFmt", "RAFmt",
                     "VelocityFmt"}));
    EXPECT_EQ(ChildNames(root.child("TimeDlg")),
              (Names{"Definition", "TimeScale", "TimeShift", "JD01", "JD02", "JD12", "GoTo1", "GoTo2",
                     "StepsA", "StepsB", "StepSize1", "StepSize2", "Discrete", "Script"}));
    const pugi::xml_node xy = root.child("XYDiagram");
    EXPECT_EQ(ChildNames(xy), (Names{"ShowLegend", "AutoColor", "Detect360", "PlotInfo", "AutoColors",
                                     "XAxis", "YAxes", "Grid"}));
    EXPECT_EQ(ChildNames(xy.child("XAxis")), (Names{"Color", "Format", "Ticks"}));
    EXPECT_EQ(
        ChildNames(xy.child("PlotInfo").child("Series")),
        (Names{"HasData", "ID", "YAxis", "ForceNewYAxis", "Color", "LineWidth", "LineStyle", "Marker"}));
    EXPECT_EQ(ChildNames(xy.child("YAxes").child("YAxis")),
              (Names{"Quantity", "UnitOfMeasurement", "Color", "Ticks", "HasSeries"}));
    EXPECT_EQ(ChildNames(root.child("StarChart")),
              (Names{"Epoch", "EpochMode", "GridMode", "CentralBody", "HoldCentered", "ViewPort", "Series"}));
    EXPECT_EQ(ChildNames(root.child("StarChart").child("Series").child("Series")),
              (Names{"Body", "Name", "Visible", "ShowPositions"}));
    EXPECT_EQ(ChildNames(root.child("Memo")), (Names{"Text", "WordWrap", "Font"}));
    EXPECT_EQ(ChildNames(root.child("Memo").child("Font")), (Names{"Name", "Size", "Color"}));

    // The list of all events writes the format of the time axis first and no observer.
    const TwoInstants series;
    WriteZRTmpFile_2(Environment(), Parameters(), series);
    const auto all = Written();
    EXPECT_EQ(ChildNames(all.Root().child("XYDiagram").child("XAxis")), (Names{"Format", "Color", "Ticks"}));
    EXPECT_FALSE(all.Root().child("Ephemeris").child("Observer"));
}

TEST_F(WriterTest, BodiesQuantitiesSeriesAxesAndPalette) {
    WriteZRTmpFile_1(Environment(), Parameters());
    const auto doc = Written();
    const pugi::xml_node e = doc.Root().child("Ephemeris");
    int index = 0;
    for (pugi::xml_node body : e.child("Bodies").children()) {
        EXPECT_STREQ(body.name(), "Body");
        EXPECT_EQ(body.attribute("idx").as_int(-1), index);
        EXPECT_EQ(std::string(body.text().get()), index == 9 || index == 10 ? "True" : "False") << index;
        ++index;
    }
    EXPECT_EQ(index, 255);
    index = 0;
    for (pugi::xml_node quantity : e.child("Quantities").children()) {
        EXPECT_EQ(quantity.attribute("idx").as_int(-1), index);
        const bool set =
            index == 12 || index == 13 || index == 14 || index == 15 || index == 44 || index == 45;
        EXPECT_EQ(std::string(quantity.text().get()), set ? "True" : "False") << index;
        ++index;
    }
    EXPECT_EQ(index, 57);

    const pugi::xml_node xy = doc.Root().child("XYDiagram");
    int k = 0;
    for (pugi::xml_node s : xy.child("PlotInfo").children("Series")) {
        char expected[10];
        std::snprintf(expected, sizeof expected, "$%08X", ZRPalette[static_cast<std::size_t>(k)]);
        EXPECT_STREQ(s.child("Color").text().get(), expected) << "series " << k;
        if (k > 0) {
            EXPECT_EQ(std::string(s.child("HasData").text().get()), "False");
            EXPECT_EQ(std::string(s.child("ID").text().get()), "-1");
            EXPECT_EQ(std::string(s.child("LineStyle").text().get()), "0");
        }
        ++k;
    }
    EXPECT_EQ(k, 8);
    int a = 0;
    for (pugi::xml_node axis : xy.child("AutoColors").children("Axis")) {
        int c = 0;
        for (pugi::xml_node colour : axis.children("Color")) {
            char expected[10];
            std::snprintf(expected, sizeof expected, "$%08X", ZRPalette[static_cast<std::size_t>(8 * a + c)]);
            EXPECT_STREQ(colour.text().get(), expected) << "axis " << a << " colour " << c;
            ++c;
        }
        EXPECT_EQ(c, 8);
        ++a;
    }
    EXPECT_EQ(a, 4);
    EXPECT_STREQ(xy.child("AutoColors").child("Axis").child("Color").text().get(), "$00800000");
    a = 0;
    for (pugi::xml_node axis : xy.child("YAxes").children("YAxis")) {
        if (a > 0) {
            EXPECT_STREQ(axis.child("Quantity").text().get(), "0");
            EXPECT_STREQ(axis.child("UnitOfMeasurement").text().get(), "0");
        }
        char expected[10];
        std::snprintf(expected, sizeof expected, "$%08X", ZRPalette[static_cast<std::size_t>(a)]);
        EXPECT_STREQ(axis.child("Color").text().get(), expected);
        int s = 0;
        for (pugi::xml_node flag : axis.child("HasSeries").children("Series")) {
            EXPECT_STREQ(flag.text().get(), a == 0 && s == 0 ? "True" : "False");
            ++s;
        }
        EXPECT_EQ(s, 8);
        ++a;
    }
    EXPECT_EQ(a, 4);

    const char* kNames[] = {"Mercury", "Venus",   "EMB",   "Mars", "Jupiter", "Saturn",
                            "Uranus",  "Neptune", "Pluto", "Moon", "Sun"};
    int body = 0;
    for (pugi::xml_node s : doc.Root().child("StarChart").child("Series").children("Series")) {
        EXPECT_EQ(s.child("Body").text().as_int(-1), body);
        EXPECT_STREQ(s.child("Name").text().get(), kNames[body]);
        EXPECT_STREQ(s.child("Visible").text().get(), body == 2 ? "False" : "True");
        EXPECT_STREQ(s.child("ShowPositions").text().get(), body == 9 ? "True" : "False");
        ++body;
    }
    EXPECT_EQ(body, 11);
}

TEST_F(WriterTest, NoPlotBodyGivesAnEmptyFirstSeries) {
    TZRDocumentParameters p = Parameters();
    p.PlotBody = NoPlotBody;
    WriteZRTmpFile_1(Environment(), p);
    const auto doc = Written();
    EXPECT_EQ(At(doc, "XYDiagram/PlotInfo/Series/HasData"), "False");
    EXPECT_EQ(At(doc, "XYDiagram/PlotInfo/Series/ID"), "-1");
    for (pugi::xml_node s : doc.Root().child("StarChart").child("Series").children("Series"))
        EXPECT_STREQ(s.child("ShowPositions").text().get(), "False");
}

TEST_F(WriterTest, FileHasNoWhitespaceBetweenElementsAndEscapesTexts) {
    WriteZRTmpFile_1(Environment(), Parameters());
    const std::string bytes = ReadText(HandoverFile());
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", 0), 0u) << bytes.substr(0, 80);
    EXPECT_NE(bytes.find("<Major>4</Major><Minor>0</Minor>"), std::string::npos);
    EXPECT_NE(
        bytes.find("<Text>Generated by Corvane Astronomical Tables\r\nSun &amp; Moon &lt;total&gt;\r\nGamma"),
        std::string::npos);
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
    EXPECT_EQ(bytes.find("</Major>\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("<Body idx=\"0\">False</Body><Body idx=\"1\">False</Body>"), std::string::npos);
}

TEST_F(WriterTest, TimeScaleIsTheDocumentsOwn) {
    TZRDocumentParameters p = Parameters();
    p.TimeScale = tsTD;
    WriteZRTmpFile_1(Environment(), p);
    EXPECT_EQ(At(Written(), "TimeDlg/TimeScale"), "0");
    p.TimeScale = tsUT;
    WriteZRTmpFile_1(Environment(), p);
    EXPECT_EQ(At(Written(), "TimeDlg/TimeScale"), "1");
}

TEST_F(WriterTest, EmptySeriesListsOnlyTheDescription) {
    const TTimeSeries empty(0);
    WriteZRTmpFile_2(Environment(), Parameters(), empty);
    EXPECT_EQ(At(Written(), "TimeDlg/Discrete"), Lf("// Sun & Moon <total>\r\n// Gamma     = 0.1234\r\n"));
    TZRDocumentParameters p = Parameters();
    p.Description = "";
    WriteZRTmpFile_2(Environment(), p, empty);
    EXPECT_EQ(At(Written(), "TimeDlg/Discrete"), "");
}

TEST_F(WriterTest, DescriptionLinesEndWithAnyLineBreak) {
    EXPECT_EQ(TextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(TextLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(TextLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(TextLines("").empty());
}

TEST_F(WriterTest, BadTemplateSavesOnlyTheSkeletonAndSendsNothing) {
    const std::string skeleton =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<ZRDocument>\r\n</ZRDocument>\r\n";
    const auto templates = dir_ / "Templates";
    std::filesystem::create_directories(templates);
    std::ofstream(templates / "broken.lyt") << "<Docking><Panel></Docking>";
    paths_.TemplatesDir = templates.string() + "/";
    for (const char* name : {"missing.lyt", "broken.lyt"}) {
        SCOPED_TRACE(name);
        TZRDocumentParameters p = Parameters();
        p.LayoutFileName = name;
        port_.Running = false;
        port_.AnswerYes = true;
        EXPECT_THROW(WriteZRTmpFile_1(Environment(), p), Error);
        EXPECT_EQ(ReadText(HandoverFile()), skeleton);
        const TwoInstants series;
        EXPECT_THROW(WriteZRTmpFile_2(Environment(), p, series), Error);
        EXPECT_EQ(ReadText(HandoverFile()), skeleton);
        EXPECT_TRUE(port_.Questions.empty());
        EXPECT_TRUE(port_.Starts.empty());
    }
}

TEST_F(WriterTest, UnwritableFileIsReportedAndNothingIsSent) {
    std::filesystem::remove_all(paths_.ZRTemporaryDir);
    std::ofstream(paths_.ZRInstallationDir + "Temporary") << "a file where the folder belongs";
    EXPECT_THROW(WriteZRTmpFile_1(Environment(), Parameters()), Error);
    EXPECT_TRUE(port_.Messages.empty());
    EXPECT_TRUE(port_.Questions.empty());
}

TEST_F(WriterTest, RunningCompanionGetsExactlyOneMessage) {
    WriteZRTmpFile_1(Environment(), Parameters());
    ASSERT_EQ(port_.Messages.size(), 1u);
    EXPECT_EQ(port_.Messages[0], (TZRMessageFrame{3243, 0, 0}));
    EXPECT_TRUE(port_.Questions.empty());
    EXPECT_TRUE(port_.Starts.empty());
}

TEST_F(WriterTest, NoCompanionAndNoStartsNothingButKeepsTheFile) {
    port_.Running = false;
    port_.AnswerYes = false;
    WriteZRTmpFile_1(Environment(), Parameters());
    EXPECT_EQ(port_.Questions,
              (std::vector<std::string>{
                  "Corvane Ephemeris is currently not running.\r\nDo you wish to start it?"}));
    EXPECT_TRUE(port_.Starts.empty());
    EXPECT_EQ(At(Written(), "TimeDlg/JD01"), "2000-01-01  12:00");
}

TEST_F(WriterTest, YesStartsTheOpenCommandWithTheFileAsOneArgument) {
    port_.Running = false;
    port_.AnswerYes = true;
    WriteZRTmpFile_1(Environment(), Parameters());
    ASSERT_EQ(port_.Starts.size(), 1u);
    const std::string file = paths_.ZRInstallationDir + "Temporary/temp.zrx";
    ASSERT_NE(file.find(' '), std::string::npos);
    EXPECT_EQ(port_.Starts[0], (std::vector<std::string>{paths_.ZRInstallationDir + "zr", file}));
}

TEST_F(WriterTest, YesStartsTheChosenFoldersProgramOrSaysWhyNot) {
    // The companion folder in use was chosen by hand: the desktop's registration names another
    // folder, or none. Its own program starts it; without one the user is told, never nothing.
    const std::string folder = paths_.ZRInstallationDir;
    const std::string file = folder + "Temporary/temp.zrx";
    const auto executable = [](const std::string& path, bool runs) {
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, runs ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read |
                                                                                        std::filesystem::perms::owner_write);
    };
    struct Case {
        const char* what;
        std::string openCommand;
        std::function<void()> prepare;
        bool startSucceeds;
        std::vector<std::vector<std::string>> starts;
        std::string reportPart;  // empty: no report
    };
    const std::filesystem::path elsewhere = dir_ / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const Case cases[] = {
        {"a launcher zr", "", [&] { executable(folder + "zr", true); }, true, {{folder + "zr", file}}, ""},
        {"an executable zr.exe, registration elsewhere", "\"" + elsewhere.string() + "/zr\" %f",
         [&] { executable(folder + "zr.exe", true); }, true, {{folder + "zr.exe", file}}, ""},
        {"zr.exe that cannot run here", "", [&] { executable(folder + "zr.exe", false); }, true, {},
         "the folder " + folder + " holds no program that runs here"},
        {"a start that fails", "", [&] { executable(folder + "zr", true); }, false, {{folder + "zr", file}},
         "could not be started: " + folder + "zr."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder + "zr");
        std::filesystem::remove(folder + "zr.exe");
        c.prepare();
        lookup_.Command = c.openCommand;
        port_ = RecordingPort();
        port_.Running = false;
        port_.AnswerYes = true;
        port_.StartSucceeds = c.startSucceeds;
        WriteZRTmpFile_1(Environment(), Parameters());
        EXPECT_EQ(port_.Starts, c.starts);
        if (c.reportPart.empty()) {
            EXPECT_TRUE(port_.Reports.empty());
        } else {
            ASSERT_EQ(port_.Reports.size(), 1u);
            EXPECT_NE(port_.Reports[0].find(c.reportPart), std::string::npos) << port_.Reports[0];
            EXPECT_NE(port_.Reports[0].find(file), std::string::npos) << "the report names the document";
        }
    }
}

TEST_F(WriterTest, UnavailableCompanionIsNeitherSignalledNorStarted) {
    paths_.ZRAvailable = false;
    port_.AnswerYes = true;
    SendFileToZR(Environment());
    port_.Running = false;
    SendFileToZR(Environment());
    EXPECT_TRUE(port_.Messages.empty());
    EXPECT_TRUE(port_.Questions.empty());
    EXPECT_TRUE(port_.Starts.empty());
}

}  // namespace
}  // namespace corvane::test
