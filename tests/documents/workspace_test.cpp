#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "../timecore/file_limits.hpp"
#include "documents/workspace.hpp"
#include "timecore/error.hpp"
#include "workspace_fixture.hpp"
#include "xmlio/xml_document.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::RecordingProgress;
using test_support::WorkspaceTest;
using test_support::WriteFile;

// Everything a document carries about one window (only the selection fields the window keeps),
// for comparisons that print what differs.
std::string Describe(const TTableWindow& w) {
    const TTableState& s = w.Table.State();
    const TWindowPlacement& p = w.Placement;
    const int n = w.Table.Number();
    auto codes = [](const std::vector<int>& list) {
        std::string out;
        for (int c : list) out += " " + std::to_string(c);
        return out;
    };
    std::string out = "state " + std::to_string(p.WindowState) + " rect " + std::to_string(p.Left) + "," +
                      std::to_string(p.Top) + "," + std::to_string(p.Width) + "," + std::to_string(p.Height) +
                      " visible " + std::to_string(p.Visible) + " T0 " +
                      std::to_string(static_cast<double>(s.Start)) + " T1 " +
                      std::to_string(static_cast<double>(s.Stop)) + " order " + s.Order + " useET " +
                      std::to_string(s.UseET) + " row " + std::to_string(w.Table.RecNo());
    if (n == 0) out += " type " + std::to_string(s.ConjType);
    if (n == 1) out += " elong " + std::to_string(s.Elongation);
    if (n == 4) out += " ap " + std::to_string(s.AP);
    if (n <= 4 && n != 5) out += " bodies" + codes(s.Bodies.Codes());
    if (n == 6) out += " phases" + codes(s.Phases.Codes());
    if (n == 7) out += " pairs" + codes(s.Pairs.Codes());
    if (n >= 8) out += " saros " + std::to_string(s.Saros) + " ecl " + std::to_string(s.EclTypes.Value());
    return out;
}

std::string DescribeHeader(Workspace& ws) {
    return "fmt " + std::to_string(ws.DateTimeFmt()) + "/" + std::to_string(ws.AngleFormat()) + " deltaT " +
           fs::path(ws.DeltaT().DeltaTTable().FileName).filename().string() + " internal " +
           std::to_string(ws.DeltaT().UseInternalDeltaTTable()) + " useET " + std::to_string(ws.UseET());
}

void ExpectSameDocumentState(Workspace& a, Workspace& b) {
    EXPECT_EQ(DescribeHeader(a), DescribeHeader(b));
    for (int n = 0; n < kTableCount; ++n) {
        EXPECT_EQ(Describe(a.Window(n)), Describe(b.Window(n))) << "window " << n;
    }
}

// A state far from every default: each window with its own rectangle, range, order, selection,
// time scale and row; some shown; window 3 maximised.
void Arrange(Workspace& ws) {
    ws.SetAngleFormat(afmDecimal);
    ws.SetDateTimeFmt(dtfYear);
    ws.SetDeltaTSource(ws.Paths().DeltaTDir + "Other series", false);
    ws.SetUseET(true);
    for (int n = 0; n < kTableCount; ++n) {
        TTableWindow& w = ws.Window(n);
        w.Placement = TWindowPlacement{n == 3 ? 2 : n % 2, 10 + n, 20 + n, 600 + n, 400 + n, n % 3 == 0};
        TTableState s = w.Table.State();
        s.Start = 1970.25L + n;
        s.Stop = 2030.5L - n;
        s.Order = n == 5 ? "Year desc" : "JD desc";
        s.UseET = n % 2 == 0;
        s.ConjType = 1;
        s.Elongation = 1;
        s.AP = 1 + n % 3;
        s.Saros = n >= 8 ? 122 : -100;
        s.Bodies.Clear();
        if (n <= 1) s.Bodies.Include(0);
        if (n == 2 || n == 3) s.Bodies = TBodies{4, 7};
        if (n == 4) s.Bodies = TBodies{4, 13};
        s.Phases = TPhases{0, 2};
        s.Pairs = TBodyCombinations{35, 45};
        s.EclTypes = TEclTypes{etTotal};
        w.Table.AssignState(s);
        w.Table.Calculate();
        ASSERT_GT(w.Table.RowCount(), 3) << "window " << n << ": " << w.Table.SQL();
        w.Table.MoveToRecord(3);
    }
}

// A maximised window is saved without its rectangle, so it comes back with the default one.
void ForgetMaximisedRectangle(Workspace& ws) {
    TTableWindow& w3 = ws.Window(3);
    w3.Placement.Left = 1, w3.Placement.Top = 1, w3.Placement.Width = 500, w3.Placement.Height = 300;
}

TEST_F(WorkspaceTest, SaveAndLoadRestoreEveryValue) {
    Arrange(*ws_);
    const std::string file = Path("arrangement.qlx");
    ws_->SaveDocument(file);

    auto other = MakeWorkspace();
    other->LoadDocument(file);
    EXPECT_EQ(other->Window(3).Placement, (TWindowPlacement{2, 1, 1, 500, 300, true}));
    ForgetMaximisedRectangle(*ws_);
    ExpectSameDocumentState(*ws_, *other);
    EXPECT_EQ(other->Window(4).Table.RecNo(), 3);
    EXPECT_EQ(other->ActiveFileName(), "") << "LoadDocument does not change the active file";
}

TEST_F(WorkspaceTest, SavedDocumentHasTheProgramsElementOrder) {
    Arrange(*ws_);
    const std::string file = Path("order.qlx");
    ws_->SaveDocument(file);
    const std::string bytes = ReadFile(file);
    EXPECT_EQ(bytes.substr(0, 47), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n");

    const auto doc = xmlio::XmlDocument::Load(file);
    auto names = [](pugi::xml_node node) {
        std::string out;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            out += std::string(c.name()) + " ";
        return out;
    };
    const pugi::xml_node root = doc.Root();
    EXPECT_STREQ(root.name(), "QELDocument");
    EXPECT_EQ(
        names(root),
        "Major Minor Content Format DeltaT UseET Form_00 Form_01 Form_02 Form_03 Form_04 Form_05 Form_06 "
        "Form_07 Form_08 Form_09 ");
    EXPECT_EQ(names(root.child("Format")), "DateTimeFmt AngleFmt ");
    EXPECT_EQ(xmlio::ReadStringNode(root.child("DeltaT"), "DeltaTFile", ""), "Other series");
    EXPECT_EQ(xmlio::ReadStringNode(root, "Content", ""), "Corvane Astronomical Tables Document File");

    const std::string rect = "WindowState Left Top Width Height T0 T1 ";
    const std::string expected[kTableCount] = {
        rect + "Type Order Position Title UseET Bodies Visible ",
        rect + "Elongation Order Position Title UseET Bodies Visible ",
        rect + "Order Position Title UseET Bodies Visible ",
        "WindowState T0 T1 Order Position Title UseET Bodies Visible ",  // maximised
        rect + "Order AP Position Title UseET Bodies Visible ",
        rect + "Order Position Title UseET Visible ",
        rect + "Order Position Title UseET Phases Visible ",
        rect + "Order Position Title UseET Bodies Visible ",
        rect + "Order Position Title UseET Saros EclipseTypes Visible ",
        rect + "Order Position Title UseET Saros EclipseTypes Visible ",
    };
    const std::string selections[kTableCount] = {
        "Body_0 Body_1 ",
        "Body_0 Body_1 ",
        "Body_3 Body_4 Body_5 Body_6 Body_7 ",
        "Body_3 Body_4 Body_5 Body_6 Body_7 ",
        "Body_0 Body_1 Body_2 Body_3 Body_4 Body_5 Body_6 Body_7 Body_8 Body_9 Body_10 Body_11 Body_12 "
        "Body_13 ",
        "",
        "Phase_0 Phase_1 Phase_2 Phase_3 ",
        "BC_1 BC_3 BC_4 BC_5 BC_13 BC_14 BC_15 BC_34 BC_35 BC_45 ",
        "Total Annular Hybrid Partial ",
        "Total Partial Penumbral ",
    };
    for (int n = 0; n < kTableCount; ++n) {
        const pugi::xml_node form = root.child(WindowElementName(n).c_str());
        EXPECT_EQ(names(form), expected[n]) << "window " << n;
        const pugi::xml_node sel = form.child("Bodies")   ? form.child("Bodies")
                                   : form.child("Phases") ? form.child("Phases")
                                                          : form.child("EclipseTypes");
        EXPECT_EQ(names(sel), selections[n]) << "window " << n;
        EXPECT_EQ(xmlio::ReadStringNode(form, "Title", ""), ws_->Window(n).Table.Title());
    }
    // Window 04 writes the bodies it does not offer as false.
    EXPECT_EQ(xmlio::ReadStringNode(root.child("Form_04").child("Bodies"), "Body_13", ""), "True");
    EXPECT_EQ(xmlio::ReadStringNode(root.child("Form_04").child("Bodies"), "Body_2", ""), "False");
}

TEST_F(WorkspaceTest, ThePlaceTravelsWithTheDocumentAndADocumentWithoutOneKeepsIt) {
    const sky::UserPlace sydney{"Sydney", {-33.87, 151.21, 20}, "Australia/Sydney"};
    ws_->SetUserPlace(sydney);
    const std::string file = Path("with-place.qlx");
    ws_->SaveDocument(file);
    const auto doc = xmlio::XmlDocument::Load(file);
    // After every element the program always wrote, so that older readers meet what they know first.
    EXPECT_STREQ(doc.Root().last_child().name(), "Place");
    EXPECT_EQ(xmlio::ReadStringNode(doc.Root().child("Place"), "TimeZone", ""), "Australia/Sydney");

    auto other = MakeWorkspace();
    other->LoadDocument(file);
    ASSERT_TRUE(other->UserPlace().has_value());
    EXPECT_EQ(*other->UserPlace(), sydney);

    ws_->SetUserPlace(std::nullopt);
    const std::string without = Path("without-place.qlx");
    ws_->SaveDocument(without);
    EXPECT_FALSE(xmlio::XmlDocument::Load(without).Root().child("Place"));
    other->LoadDocument(without);
    ASSERT_TRUE(other->UserPlace().has_value());
    EXPECT_EQ(*other->UserPlace(), sydney);
}

// "Only events seen from my place" is kept per window, written only where chosen.
TEST_F(WorkspaceTest, TheFilterOfEventsSeenTravelsWithTheDocumentWhereChosen) {
    TTableState s = ws_->Window(8).Table.State();
    s.SeenOnly = true;
    ws_->Window(8).Table.AssignState(s);
    const std::string file = Path("seen.qlx");
    ws_->SaveDocument(file);
    const auto doc = xmlio::XmlDocument::Load(file);
    for (int n = 0; n < kTableCount; ++n)
        EXPECT_EQ(static_cast<bool>(doc.Root().child(WindowElementName(n).c_str()).child("SeenOnly")), n == 8)
            << n;
    auto other = MakeWorkspace();
    other->LoadDocument(file);
    EXPECT_TRUE(other->Window(8).Table.State().SeenOnly);
    EXPECT_FALSE(other->Window(9).Table.State().SeenOnly);
}

// A window that lists only the events seen from the place follows a new place at once.
TEST_F(WorkspaceTest, ANewPlaceReRunsTheWindowsThatListOnlyEventsSeen) {
    EventTable& t = ws_->Window(6).Table;
    TTableState s = t.State();
    s.SeenOnly = true;
    t.AssignState(s);
    t.Calculate();
    const int all = t.RowCount();  // without a place the filter changes nothing
    ASSERT_GT(all, 1);
    ws_->SetUserPlace(sky::UserPlace{"Berlin", {52.52, 13.4, 35}, "Europe/Berlin"});
    const int seen = t.RowCount();
    for (int r = 0; r < seen; ++r) EXPECT_TRUE(t.RowSeen(r)) << r;
    s.SeenOnly = false;
    t.AssignState(s);
    t.Calculate();
    ASSERT_EQ(t.RowCount(), all);
    int expected = 0;
    for (int r = 0; r < all; ++r) expected += t.RowSeen(r) ? 1 : 0;
    EXPECT_EQ(seen, expected);
    EXPECT_LT(seen, all);
}

TEST_F(WorkspaceTest, NoDeltaTFileLoadedIsWrittenEmptyAndReadAsTheDefault) {
    const std::string file = Path("fresh.qlx");
    ws_->SaveDocument(file);
    const auto doc = xmlio::XmlDocument::Load(file);
    EXPECT_TRUE(doc.Root().child("DeltaT").child("DeltaTFile"));
    EXPECT_EQ(xmlio::ReadStringNode(doc.Root().child("DeltaT"), "DeltaTFile", "<none>"), "<none>");
    auto other = MakeWorkspace();
    other->LoadDocument(file);
    EXPECT_EQ(other->DeltaT().DeltaTTable().FileName, ws_->Paths().DeltaTDir + "JPL HORIZONS");
    EXPECT_TRUE(other->DeltaT().DeltaTTable().IsLoaded);
}

TEST_F(WorkspaceTest, ConverterOrderAndUnknownElementsLoadTheSame) {
    Arrange(*ws_);
    const std::string file = Path("program.qlx");
    ws_->SaveDocument(file);

    // The same document as another writer might produce it: every level in reverse order,
    // indented, with a comment and elements this program does not know.
    auto doc = xmlio::XmlDocument::Load(file);
    doc.AddCommentBeforeRoot("Converted from C:\\old\\program.qel, 12.12.2026 21:00:00");
    std::function<void(pugi::xml_node)> reverse = [&](pugi::xml_node node) {
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            node.append_move(*it);
            reverse(*it);
        }
        if (!children.empty()) {
            xmlio::WriteStringNode(node, "Unknown", "ignored");
            xmlio::GetChildNode(node, "AlsoUnknown").append_child("Nested");
        }
    };
    reverse(doc.Root());
    const std::string converted = Path("converted.qlx");
    doc.Save(converted, xmlio::XmlLayout::Indented);
    ASSERT_NE(ReadFile(converted).find("\r\n  <Form_09>"), std::string::npos);

    auto a = MakeWorkspace();
    auto b = MakeWorkspace();
    a->LoadDocument(file);
    b->LoadDocument(converted);
    ExpectSameDocumentState(*a, *b);
}

TEST_F(WorkspaceTest, DocumentOfTheReleaseOneConverterLoads) {
    const fs::path fixture = fs::path(QEL_TEST_FIXTURES) / "documents" / "converted_release1.qlx";
    const std::string bytes = ReadFile(fixture);
    ASSERT_FALSE(bytes.empty()) << fixture;
    ws_->LoadDocument(fixture.string());
    EXPECT_EQ(ReadFile(fixture), bytes) << "loading never writes";

    EXPECT_EQ(DescribeHeader(*ws_), "fmt 1/1 deltaT Other series internal 0 useET 1");
    const std::string expected[kTableCount] = {
        "state 0 rect 10,20,600,400 visible 0 T0 1970.500000 T1 2030.000000 order JD desc useET 1 row 0 type "
        "2 bodies 0",
        "state 0 rect 11,21,601,401 visible 1 T0 1971.500000 T1 2029.000000 order JD desc useET 0 row 2 "
        "elong 1 bodies 0",
        "state 1 rect 12,22,602,402 visible 0 T0 1972.500000 T1 2028.000000 order JD desc useET 1 row 2 "
        "bodies 4",
        "state 0 rect 13,23,603,403 visible 1 T0 1973.500000 T1 2027.000000 order JD desc useET 0 row 2 "
        "bodies 4",
        "state 0 rect 14,24,604,404 visible 0 T0 1974.500000 T1 2026.000000 order JD desc useET 1 row 2 ap 2 "
        "bodies 4 13",
        "state 0 rect 15,25,605,405 visible 0 T0 1975.500000 T1 2025.000000 order Year asc useET 0 row 2",
        // "Year asc" is no order of the phases table: its initial order takes its place.
        "state 0 rect 16,26,606,406 visible 1 T0 1976.500000 T1 2024.000000 order JD asc useET 1 row 2 "
        "phases 0 2",
        "state 0 rect 17,27,607,407 visible 0 T0 1977.500000 T1 2023.000000 order JD desc useET 0 row 2 "
        "pairs 45",
        "state 0 rect 1,1,600,500 visible 0 T0 1900.000000 T1 2100.000000 order JD asc useET 0 row 1 saros "
        "-100 ecl 15",
        "state 0 rect 1,1,600,500 visible 0 T0 1900.000000 T1 2100.000000 order JD asc useET 0 row 1 saros "
        "-100 ecl 9",
    };
    for (int n = 0; n < kTableCount; ++n) EXPECT_EQ(Describe(ws_->Window(n)), expected[n]) << "window " << n;

    // Saved by this program and read again, it describes the same arrangement.
    const std::string file = Path("resaved.qlx");
    ws_->SaveDocument(file);
    auto other = MakeWorkspace();
    other->LoadDocument(file);
    ExpectSameDocumentState(*ws_, *other);
}

TEST_F(WorkspaceTest, RootOnlyDocumentGivesAllDefaults) {
    Arrange(*ws_);
    const std::string file = Path("empty.qlx");
    xmlio::CreateXMLFile(file, "1.0", "windows-1252", "AnyRoot");
    ws_->LoadDocument(file);

    EXPECT_EQ(ws_->DateTimeFmt(), dtfDateTime);
    EXPECT_EQ(ws_->AngleFormat(), afmSexagesimal);
    EXPECT_FALSE(ws_->UseET());
    EXPECT_TRUE(ws_->TimeScaleChosen());
    EXPECT_EQ(ws_->DeltaT().DeltaTTable().FileName, ws_->Paths().DeltaTDir + "JPL HORIZONS");
    EXPECT_TRUE(ws_->DeltaT().UseInternalDeltaTTable());
    const int kinds[kTableCount][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 3},
                                       {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int n = 0; n < kTableCount; ++n) {
        const TTableWindow& w = ws_->Window(n);
        const TTableState& s = w.Table.State();
        EXPECT_EQ(w.Placement, TWindowPlacement{}) << "window " << n;
        EXPECT_EQ(s.Start, 1950.0L) << n;
        EXPECT_EQ(s.Stop, 2050.0L) << n;
        EXPECT_EQ(s.Order, n == 5 ? "Year asc" : "JD asc") << n;
        EXPECT_FALSE(s.UseET) << n;
        // The window's own selection is empty (no restriction).
        EXPECT_TRUE(n > 4 || s.Bodies.Empty()) << n;
        EXPECT_TRUE(n != 6 || s.Phases.Empty()) << n;
        EXPECT_TRUE(n != 7 || s.Pairs.Empty()) << n;
        EXPECT_TRUE(n < 8 || s.EclTypes.Empty()) << n;
        if (kinds[n][0] != 0) {
            EXPECT_EQ(s.ConjType, kinds[n][0]);
        }
        if (kinds[n][1] != 0) {
            EXPECT_EQ(s.Elongation, kinds[n][1]);
        }
        if (kinds[n][2] != 0) {
            EXPECT_EQ(s.AP, kinds[n][2]);
        }
        if (n >= 8) {
            EXPECT_EQ(s.Saros, -100);
        }
        EXPECT_EQ(w.Table.RecNo(), w.Table.RowCount() > 0 ? 1 : 0) << n;
    }
    // Reading never writes: the file is as it was.
    EXPECT_EQ(ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<AnyRoot>\r\n</AnyRoot>\r\n");
}

TEST_F(WorkspaceTest, ReadRulesOfSingleValues) {
    const std::string file = Path("rules.qlx");
    WriteFile(
        file,
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><QELDocument>"
        "<DeltaT><DeltaTFile>Other "
        "series</DeltaTFile><UseInternalDeltaTTable>no</UseInternalDeltaTTable></DeltaT>"
        "<Format><DateTimeFmt>9</DateTimeFmt><AngleFmt>$00000001</AngleFmt></Format>"
        "<Form_00><Position>99999</Position><Type>2</Type></Form_00>"
        "<Form_02><Bodies><Body_7>TRUE</Body_7><Body_7>False</Body_7><Body_4>1</Body_4></Bodies></Form_02>"
        "<Form_05><T0>1.9605E3</T0></Form_05>"
        "<Form_06><Position>4</Position></Form_06>"
        "<Form_07><Bodies><BC_45>true</BC_45><BC_2>true</BC_2></Bodies></Form_07>"
        "<Form_09><EclipseTypes><Penumbral>True</Penumbral><Annular>True</Annular></EclipseTypes></Form_09>"
        "<UseET>tRUE</UseET></QELDocument>");
    ws_->LoadDocument(file);
    EXPECT_FALSE(ws_->DeltaT().UseInternalDeltaTTable());
    EXPECT_EQ(ws_->DateTimeFmt(), dtfDateTime) << "a code outside the enumeration reads as the default";
    EXPECT_EQ(ws_->AngleFormat(), afmDecimal);
    EXPECT_TRUE(ws_->UseET());
    EXPECT_EQ(ws_->Window(0).Table.State().ConjType, 2);
    EXPECT_EQ(ws_->Window(0).Table.RecNo(), 0) << "no rows for outer conjunctions in the fixture";
    EXPECT_EQ(ws_->Window(2).Table.State().Bodies, TBodies{7});
    EXPECT_EQ(ws_->Window(5).Table.State().Start, 1960.5L);
    EXPECT_EQ(ws_->Window(6).Table.RecNo(), 4);
    EXPECT_EQ(ws_->Window(7).Table.State().Pairs, TBodyCombinations{45});
    EXPECT_EQ(ws_->Window(9).Table.State().EclTypes, TEclTypes{etPenumbral});

    // An empty switch element keeps the default (on).
    WriteFile(file,
              "<QELDocument><DeltaT><UseInternalDeltaTTable/></DeltaT><Form_01><Position>99999</Position>"
              "</Form_01></QELDocument>");
    ws_->LoadDocument(file);
    EXPECT_TRUE(ws_->DeltaT().UseInternalDeltaTTable());
    EXPECT_EQ(ws_->Window(1).Table.RecNo(), 1) << "an impossible row is ignored";
}

// Values outside their ranges fall back instead of blanking columns or reaching the statements:
// format codes outside the enumerations take the defaults, a range beyond the span is clamped to
// it, a value that is no number takes its default.
TEST_F(WorkspaceTest, OutOfRangeValuesFallBack) {
    struct Case {
        const char* dateTime;
        const char* angle;
        const char* t0;
        const char* t1;
        long double start, stop;
    };
    const Case cases[] = {
        {"4", "2", "1e308", "-1e308", 3001.0L, -3000.0L},
        {"5", "-1", "-1e308", "1e308", -3000.0L, 3001.0L},
        {"-1", "2", "NaN", "INF", 1950.0L, 2050.0L},
        {"2147483648", "99", "-3000.5", "3001.5", -3000.0L, 3001.0L},
    };
    const std::string file = Path("odd.qlx");
    for (const Case& c : cases) {
        WriteFile(file, std::string("<QELDocument><Format><DateTimeFmt>") + c.dateTime + "</DateTimeFmt><AngleFmt>" +
                            c.angle + "</AngleFmt></Format><Form_06><T0>" + c.t0 + "</T0><T1>" + c.t1 +
                            "</T1></Form_06><Form_03><T0>" + c.t0 + "</T0></Form_03></QELDocument>");
        ws_->LoadDocument(file);
        EXPECT_EQ(ws_->DateTimeFmt(), dtfDateTime) << c.dateTime;
        EXPECT_EQ(ws_->AngleFormat(), afmSexagesimal) << c.angle;
        EXPECT_EQ(ws_->Window(6).Table.State().Start, c.start) << c.t0;
        EXPECT_EQ(ws_->Window(6).Table.State().Stop, c.stop) << c.t1;
    }
    // The date and angle columns of a table with rows show values again.
    WriteFile(file, "<QELDocument><Format><DateTimeFmt>4</DateTimeFmt><AngleFmt>2</AngleFmt></Format>"
                    "<Form_06><T0>1900</T0><T1>2100</T1></Form_06></QELDocument>");
    ws_->LoadDocument(file);
    const EventTable& phases = ws_->Window(6).Table;
    ASSERT_GT(phases.RowCount(), 0);
    for (int column = 0; column < phases.ColumnCount(); ++column)
        EXPECT_NE(phases.Cell(0, column), "") << phases.HeaderText(column);
}

TEST_F(WorkspaceTest, MalformedDocumentChangesNothing) {
    Arrange(*ws_);
    const std::string before_file = Path("before.qlx");
    ws_->SaveDocument(before_file);
    const std::string before = ReadFile(before_file);
    RecordingProgress progress;
    ws_->SetProgressSink(&progress);

    const std::string bad = Path("bad.qlx");
    WriteFile(bad,
              "<?xml version=\"1.0\"?>\r\n<QELDocument><Format><DateTimeFmt>1</DateTimeFmt></QELDocument>");
    EXPECT_THROW(ws_->LoadDocument(bad), Error);
    WriteFile(bad, "not xml at all");
    EXPECT_THROW(ws_->LoadDocument(bad), Error);
    ws_->LoadDocument(Path("missing.qlx"));  // a missing file does nothing

    EXPECT_TRUE(progress.events.empty());
    ws_->SetProgressSink(nullptr);
    ws_->SaveDocument(before_file);
    EXPECT_EQ(ReadFile(before_file), before);
}

TEST_F(WorkspaceTest, MissingDeltaTFileStopsAfterTheFormats) {
    Arrange(*ws_);
    const std::string window0 = Describe(ws_->Window(0));
    RecordingProgress progress;
    ws_->SetProgressSink(&progress);
    const std::string file = Path("nodeltat.qlx");
    WriteFile(file,
              "<QELDocument><Format><DateTimeFmt>1</DateTimeFmt><AngleFmt>0</AngleFmt></Format>"
              "<DeltaT><DeltaTFile>No such series</DeltaTFile></DeltaT>"
              "<Form_00><T0>1800</T0><Visible>True</Visible></Form_00></QELDocument>");
    try {
        ws_->LoadDocument(file);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Error reading delta-T table:\r\nFile not found:\r\n", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(ws_->DateTimeFmt(), dtfDate);
    EXPECT_EQ(ws_->AngleFormat(), afmSexagesimal);
    for (int n = 0; n < kTableCount; ++n) EXPECT_FALSE(ws_->Window(n).Placement.Visible) << n;
    ws_->Window(0).Placement.Visible = true;  // was shown before (n % 3 == 0)
    EXPECT_EQ(Describe(ws_->Window(0)), window0);
    EXPECT_EQ(progress.events, (std::vector<std::string>{"show Opening file. Please wait.", "0", "close"}));
}

TEST_F(WorkspaceTest, DeltaTFileIsOnlyLookedUpInTheDeltaTFolder) {
    // A folder part in the document cannot reach a file outside DeltaT/.
    test_support::WriteFile(Path("Outside series"), std::string("1950.0 : 29.2\n2050.0 : 93.0\n"));
    const std::string file = Path("outside.qlx");
    WriteFile(file,
              "<QELDocument><DeltaT><DeltaTFile>../../Outside series</DeltaTFile></DeltaT></QELDocument>");
    try {
        ws_->LoadDocument(file);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Error reading delta-T table:\r\nFile not found:\r\n" +
                                             ws_->Paths().DeltaTDir + "Outside series");
    }
    WriteFile(file,
              "<QELDocument><DeltaT><DeltaTFile>/anywhere/Other series</DeltaTFile></DeltaT></QELDocument>");
    ws_->LoadDocument(file);
    EXPECT_EQ(ws_->DeltaT().DeltaTTable().FileName, ws_->Paths().DeltaTDir + "Other series");
}

TEST_F(WorkspaceTest, FailingTableStopsAtThatWindow) {
    auto ws = MakeWorkspace();
    Arrange(*ws);
    const std::string file = Path("stop.qlx");
    xmlio::CreateXMLFile(file, "1.0", "windows-1252", "QELDocument");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((ws_->Paths().InstallationDir + "qel.mdb").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE Table_03", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    RecordingProgress progress;
    ws->SetProgressSink(&progress);
    EXPECT_THROW(ws->LoadDocument(file), Error);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(ws->Window(n).Table.Start(), 1950.0L) << "read before the failure " << n;
    for (int n = 4; n < kTableCount; ++n)
        EXPECT_EQ(ws->Window(n).Table.Start(), 1970.25L + n) << "not read " << n;
    for (int n = 0; n < kTableCount; ++n) EXPECT_FALSE(ws->Window(n).Placement.Visible) << n;
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"show Opening file. Please wait.", "0", "8", "16", "24", "close"}));
}

TEST_F(WorkspaceTest, ProgressOfLoadingAndSwitchingTheTimeScale) {
    RecordingProgress progress;
    ws_->SetProgressSink(&progress);
    EXPECT_FALSE(ws_->TimeScaleChosen());
    ws_->SetUseET(false);  // the value it already has: still every window
    const std::vector<std::string> calc = {"show Calculating. Please wait.",
                                           "0",
                                           "8",
                                           "16",
                                           "24",
                                           "32",
                                           "40",
                                           "48",
                                           "56",
                                           "64",
                                           "72",
                                           "80",
                                           "close"};
    EXPECT_EQ(progress.events, calc);
    EXPECT_TRUE(ws_->TimeScaleChosen());
    progress.events.clear();
    ws_->SetUseET(true);
    for (int n = 0; n < kTableCount; ++n) EXPECT_TRUE(ws_->Window(n).Table.UseET()) << n;
    progress.events.clear();
    ws_->RecalculateAllTables();
    EXPECT_EQ(progress.events, calc);

    const std::string file = Path("p.qlx");
    ws_->SaveDocument(file);
    progress.events.clear();
    ws_->LoadDocument(file);
    std::vector<std::string> open = calc;
    open.front() = "show Opening file. Please wait.";
    EXPECT_EQ(progress.events, open);
}

TEST_F(WorkspaceTest, OpenFileByExtension) {
    const std::string file = Path("plain.qlx");
    Arrange(*ws_);
    ws_->SaveDocument(file);
    auto ws = MakeWorkspace();
    ws->OpenFile(file);
    EXPECT_EQ(ws->ActiveFileName(), file);
    EXPECT_EQ(ws->Window(7).Table.State().Pairs, (TBodyCombinations{35, 45}));

    // Other extensions and missing files do nothing.
    const std::string text = Path("notes.txt");
    fs::copy_file(file, text);
    auto fresh = MakeWorkspace();
    fresh->OpenFile(text);
    fresh->OpenFile(Path("missing.qlx"));
    // A folder is no file: opening or loading one does nothing either, without a message.
    fs::create_directory(Path("folder.qlx"));
    EXPECT_NO_THROW(fresh->OpenFile(Path("folder.qlx")));
    EXPECT_NO_THROW(fresh->LoadDocument(Path("folder.qlx")));
    EXPECT_EQ(fresh->ActiveFileName(), "");
    EXPECT_EQ(fresh->Window(7).Table.State().Pairs, TableSpec(7).InitialPairs);
}

TEST_F(WorkspaceTest, LegacyDocumentGoesThroughTheConverter) {
    // The stand-in converter copies its input to "<output folder><name>.qlx".
    Arrange(*ws_);
    const std::string saved = Path("saved.qlx");
    ws_->SaveDocument(saved);
    const std::string legacy_folder = Path("old files/");
    fs::create_directories(legacy_folder);
    const std::string legacy = legacy_folder + "Old Arrangement.QEL";
    fs::copy_file(saved, legacy);

    auto ws = MakeWorkspace();
    // Without the converter in the installation folder the process cannot be created.
    try {
        ws->OpenFile(legacy);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Could not create process:\r\n" + ws->ConverterCommandLine(legacy));
    }
    EXPECT_EQ(ws->ActiveFileName(), "");

    fs::copy_file(QEL_FAKE_CONVERTER, ws->Paths().InstallationDir + "zrx");
    // A double quote in the name would split the argument; such a file is refused, nothing runs.
    const std::string quoted = legacy_folder + "x\" \"elsewhere.qel";
    test_support::WriteFile(quoted, std::string("<QELDocument/>"));
    ASSERT_TRUE(fs::exists(quoted));
    EXPECT_THROW(ws->OpenFile(quoted), Error);
    EXPECT_FALSE(fs::exists(ws->Paths().TemporaryDir + "args.txt"));
    EXPECT_EQ(ws->ActiveFileName(), "");

    EXPECT_EQ(ws->ConverterCommandLine(legacy),
              ws->Paths().InstallationDir + "zrx \"" + legacy + "\" \"" + ws->Paths().TemporaryDir + "\"");
    ws->OpenFile(legacy);
    EXPECT_EQ(ReadFile(ws->Paths().TemporaryDir + "args.txt"),
              legacy + "\n" + ws->Paths().TemporaryDir + "\n");
    EXPECT_TRUE(fs::exists(ws->Paths().TemporaryDir + "Old Arrangement.qlx"));
    EXPECT_EQ(ws->ActiveFileName(), ws->Paths().DocumentsDir + "Old Arrangement.qlx");
    ForgetMaximisedRectangle(*ws_);
    ExpectSameDocumentState(*ws, *ws_);

    // A file the converter cannot read: its words are said, and the document converted earlier
    // from a file of that name is not taken for it.
    const std::string other = Path("Old Arrangement.qel");
    test_support::WriteFile(other, std::string());
    auto fresh = MakeWorkspace();
    try {
        fresh->OpenFile(other);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "The file \"" + other +
                                             "\" could not be converted into a table document:\r\n"
                                             "Invalid input file format: " +
                                             other);
    }
    EXPECT_EQ(fresh->ActiveFileName(), "");
    EXPECT_EQ(Describe(fresh->Window(2)), Describe(MakeWorkspace()->Window(2))) << "nothing loaded";
}

// A start document that cannot be opened is said, and the start goes on with the last session's
// arrangement rather than start empty and replace it when closing.
TEST_F(WorkspaceTest, AStartDocumentThatCannotBeOpenedIsSaidAndTheLastArrangementFollows) {
    Arrange(*ws_);
    ws_->SaveDocument(ws_->IniFileName());
    fs::copy_file(QEL_FAKE_CONVERTER, paths_.InstallationDir + "zrx");
    const std::string docs = paths_.DocumentsDir;
    fs::create_directories(docs + "folder.qlx");
    WriteFile(docs + "notes.txt", std::string("text"));
    WriteFile(docs + "broken.qlx", std::string("<QELDocument><Form_02>"));
    WriteFile(docs + "random.qel", std::string());
    const struct {
        std::string argument;
        std::string notice;  // the start of the first notice
    } cases[] = {
        {"missing.qlx", "The table document \"" + docs + "missing.qlx\" does not exist."},
        {"folder.qlx", "\"" + docs + "folder.qlx\" is a folder, not a table document."},
        {"notes.txt", "\"" + docs + "notes.txt\" is not a table document: the tables open .qlx documents"},
        {"broken.qlx", "The XML document \"" + docs + "broken.qlx\" is not well-formed"},
        {"random.qel", "The file \"" + docs + "random.qel\" could not be converted into a table document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        auto started = MakeWorkspace();
        const std::vector<std::string> notices = started->OpenStartDocument(c.argument);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << notices[0];
        EXPECT_NE(notices[0].find("\r\nThe tables open with the arrangement of the last session."),
                  std::string::npos)
            << notices[0];
        ForgetMaximisedRectangle(*ws_);
        ExpectSameDocumentState(*started, *ws_);
        EXPECT_EQ(started->ActiveFileName(), "");
    }
}

// The first start (no qel.ini) loads the Delta T file a document without "DeltaT" element names;
// it used to load none, so that every instant before 1620 fell to the formulas, and the qel.ini of
// the first exit kept "no file" for good.
TEST_F(WorkspaceTest, FirstStartLoadsTheDefaultDeltaTFile) {
    ASSERT_FALSE(std::filesystem::exists(ws_->IniFileName()));
    auto first = MakeWorkspace();
    first->OpenStartDocument(std::nullopt);
    EXPECT_TRUE(first->DeltaT().DeltaTTable().IsLoaded);
    EXPECT_EQ(first->DeltaT().DeltaTTable().FileName, paths_.DeltaTDir + "JPL HORIZONS");
    first->SaveDocument(first->IniFileName());
    auto second = MakeWorkspace();
    second->OpenStartDocument(std::nullopt);
    EXPECT_EQ(second->DeltaT().DeltaTTable().FileName, paths_.DeltaTDir + "JPL HORIZONS") << "kept in qel.ini";

    std::filesystem::remove(first->IniFileName());
    std::filesystem::remove(paths_.DeltaTDir + "JPL HORIZONS");
    auto without = MakeWorkspace();
    without->OpenStartDocument(std::nullopt);
    EXPECT_FALSE(without->DeltaT().DeltaTTable().IsLoaded) << "without the file the formulas stay";
}

// A document whose Delta T file does not load, at start: the loader's message once, the rest of
// the document applied with the built-in table and the default file, and what is in use saved.
TEST_F(WorkspaceTest, StartGoesOnWhenTheDocumentsDeltaTFileDoesNotLoad) {
    WriteFile(paths_.DeltaTDir + "Faulty series", std::string("1950.0 : 29.2\n1940.0 : 93.0\n"));
    struct Case {
        const char* what;
        std::string deltaTFile;          // what the document names
        std::optional<std::string> arg;  // the start argument (none: qel.ini)
        bool defaultFileThere;
        std::string loaderMessage;       // the start of the notice
        std::string inUse;               // the Delta T file then in use and saved
    };
    const std::string notFound = "Error reading delta-T table:\r\nFile not found:\r\n";
    const Case cases[] = {
        {"qel.ini, renamed file", "Renamed series", std::nullopt, true, notFound + paths_.DeltaTDir + "Renamed series",
         "JPL HORIZONS"},
        {"qel.ini, faulty file", "Faulty series", std::nullopt, true,
         "Error reading delta-T table:\r\nLine 2: No ascending order.\r\n" + paths_.DeltaTDir + "Faulty series",
         "JPL HORIZONS"},
        {"qel.ini, no default file either", "Renamed series", std::nullopt, false,
         notFound + paths_.DeltaTDir + "Renamed series", ""},
        {"named document", "Renamed series", std::string("named.qlx"), true,
         notFound + paths_.DeltaTDir + "Renamed series", "JPL HORIZONS"},
    };
    const std::string series = ReadFile(paths_.DeltaTDir + "JPL HORIZONS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(paths_.DeltaTDir + "JPL HORIZONS", series);
        auto arranged = MakeWorkspace();
        Arrange(*arranged);
        const std::string file = c.arg ? paths_.DocumentsDir + *c.arg : arranged->IniFileName();
        arranged->SaveDocument(file);
        {
            xmlio::XmlDocument doc = xmlio::XmlDocument::Load(file);
            doc.Root().child("DeltaT").child("DeltaTFile").text().set(c.deltaTFile.c_str());
            doc.Save(file);
        }
        if (!c.defaultFileThere) fs::remove(paths_.DeltaTDir + "JPL HORIZONS");

        const std::string original = ReadFile(file);
        auto started = MakeWorkspace();
        const std::vector<std::string> notices = started->OpenStartDocument(c.arg);
        ASSERT_EQ(notices.size(), 1u);
        if (!c.arg) {
            // Closing replaces qel.ini: the file as it was is kept beside, and the notice says where.
            EXPECT_EQ(ReadFile(file + ".bak"), original);
            EXPECT_NE(notices[0].find("The file is kept as \"" + file + ".bak\"."), std::string::npos);
            fs::remove(file + ".bak");
        } else {
            EXPECT_EQ(ReadFile(file), original) << "a document of the user's is only read";
        }
        EXPECT_EQ(notices[0].rfind(c.loaderMessage + "\r\n\r\n", 0), 0u) << notices[0];
        EXPECT_NE(notices[0].find(c.inUse.empty() ? "the built-in Delta T table instead"
                                                  : "the built-in Delta T table and \"" + c.inUse + "\" instead"),
                  std::string::npos)
            << notices[0];
        EXPECT_TRUE(started->DeltaT().UseInternalDeltaTTable());
        EXPECT_EQ(started->DeltaT().DeltaTTable().IsLoaded, !c.inUse.empty());
        // Everything else of the document is applied.
        EXPECT_EQ(started->DateTimeFmt(), dtfYear);
        EXPECT_TRUE(started->UseET());
        ForgetMaximisedRectangle(*arranged);
        for (int n = 0; n < kTableCount; ++n)
            EXPECT_EQ(Describe(started->Window(n)), Describe(arranged->Window(n))) << "window " << n;

        // What is in use is what the session's arrangement records; its next start says nothing.
        started->SaveDocument(started->IniFileName());
        const xmlio::XmlDocument saved = xmlio::XmlDocument::Load(started->IniFileName());
        EXPECT_EQ(xmlio::ReadStringNode(saved.Root().child("DeltaT"), "DeltaTFile", "<empty>"),
                  c.inUse.empty() ? "<empty>" : c.inUse);
        EXPECT_EQ(xmlio::ReadStringNode(saved.Root().child("DeltaT"), "UseInternalDeltaTTable", ""), "True");
        EXPECT_EQ(MakeWorkspace()->OpenStartDocument(std::nullopt), std::vector<std::string>{});
        fs::remove(started->IniFileName());
    }
}

// A qel.ini that cannot be read is never destroyed: it is moved aside whole, the start says so once
// and goes on as a first start; the next qel.ini takes its place and the kept one stays.
TEST_F(WorkspaceTest, AnUnreadableArrangementIsKeptBesideAndTheStartGoesOnWithDefaults) {
    Arrange(*ws_);
    const std::string ini = ws_->IniFileName();
    ws_->SaveDocument(ini);
    const std::string whole = ReadFile(ini);
    std::string zeroed = whole;
    std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(zeroed.size() / 3),
              zeroed.begin() + static_cast<std::ptrdiff_t>(zeroed.size() / 2), '\0');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"random bytes", std::string("\x9c\x13\xf7<\x02\xffQEL\x00\x81\xfe\x7f", 14)},
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"NUL bytes", zeroed},
    };
    const auto fresh = MakeWorkspace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(ini, c.bytes);
        auto started = MakeWorkspace();
        const std::vector<std::string> notices = started->OpenStartDocument(std::nullopt);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].rfind("The arrangement of the last session could not be read:\r\n", 0), 0u)
            << notices[0];
        EXPECT_NE(notices[0].find("The tables start with their defaults. The file is kept as \"" + ini + ".bak\"."),
                  std::string::npos)
            << notices[0];
        EXPECT_EQ(ReadFile(ini + ".bak"), c.bytes);
        EXPECT_FALSE(fs::exists(ini));
        // As a first start: every window at its defaults, the default Delta T file in use.
        for (int n = 0; n < kTableCount; ++n)
            EXPECT_EQ(Describe(started->Window(n)), Describe(fresh->Window(n))) << "window " << n;
        EXPECT_EQ(started->DeltaT().DeltaTTable().FileName, paths_.DeltaTDir + "JPL HORIZONS");
        EXPECT_TRUE(started->DeltaT().DeltaTTable().IsLoaded);
        EXPECT_TRUE(started->IniFileReplaceable());

        started->SaveDocument(ini);
        EXPECT_EQ(MakeWorkspace()->OpenStartDocument(std::nullopt), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(ini + ".bak"), c.bytes);
        fs::remove(ini + ".bak");
    }

    // A second unreadable file does not replace the first one kept: it gets a dated name.
    WriteFile(ini, std::string("first"));
    MakeWorkspace()->OpenStartDocument(std::nullopt);
    WriteFile(ini, std::string("second"));
    const std::vector<std::string> notices = MakeWorkspace()->OpenStartDocument(std::nullopt);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(ReadFile(ini + ".bak"), "first");
    const auto at = notices[0].find("The file is kept as \"");
    ASSERT_NE(at, std::string::npos) << notices[0];
    const std::string kept = notices[0].substr(at + 21, notices[0].size() - at - 21 - 2);
    EXPECT_EQ(kept.rfind(ini + ".", 0), 0u) << kept;
    EXPECT_NE(kept, ini + ".bak");
    EXPECT_EQ(ReadFile(kept), "second");
}

// An arrangement saved as UTF-16 by an editor is read whole.
TEST_F(WorkspaceTest, AnArrangementInUtf16IsReadWhole) {
    Arrange(*ws_);
    const std::string ini = ws_->IniFileName();
    ws_->SaveDocument(ini);
    std::string utf16 = "\xFF\xFE";
    for (const char c : ReadFile(ini)) utf16 += std::string{c, '\0'};  // the document is ASCII
    WriteFile(ini, utf16);
    auto started = MakeWorkspace();
    EXPECT_EQ(started->OpenStartDocument(std::nullopt), std::vector<std::string>{});
    ForgetMaximisedRectangle(*ws_);
    ExpectSameDocumentState(*started, *ws_);
    EXPECT_FALSE(fs::exists(ini + ".bak"));
}

// A Delta T file that did not load is not in use: a document saved afterwards does not name it.
TEST_F(WorkspaceTest, AFailedDeltaTFileIsNotSavedAsInUse) {
    ws_->SetDeltaTSource(paths_.DeltaTDir + "Other series", true);
    EXPECT_THROW(ws_->SetDeltaTSource(paths_.DeltaTDir + "No such series", true), Error);
    ws_->SaveDocument(Path("after.qlx"));
    const xmlio::XmlDocument saved = xmlio::XmlDocument::Load(Path("after.qlx"));
    EXPECT_EQ(xmlio::ReadStringNode(saved.Root().child("DeltaT"), "DeltaTFile", "<empty>"), "<empty>");
}

TEST_F(WorkspaceTest, StartDocument) {
    Arrange(*ws_);
    ws_->SaveDocument(ws_->IniFileName());
    ws_->SaveDocument(ws_->Paths().DocumentsDir + "named.qlx");

    auto by_name = MakeWorkspace();
    by_name->OpenStartDocument(std::string("named.qlx "));
    EXPECT_EQ(by_name->ActiveFileName(), ws_->Paths().DocumentsDir + "named.qlx");
    EXPECT_EQ(by_name->Window(2).Table.State().Bodies, (TBodies{4, 7}));


    auto ini = MakeWorkspace();
    ini->OpenStartDocument(std::nullopt);
    EXPECT_EQ(ini->ActiveFileName(), "");
    ForgetMaximisedRectangle(*ws_);
    ExpectSameDocumentState(*ini, *ws_);
}

TEST(DocumentSaveName, AddsTheExtensionOnlyWhenThereIsNone) {
    EXPECT_EQ(DocumentSaveName("/home/u/Documents/mars"), "/home/u/Documents/mars.qlx");
    EXPECT_EQ(DocumentSaveName("/home/u/Documents/mars.qlx"), "/home/u/Documents/mars.qlx");
    EXPECT_EQ(DocumentSaveName("/home/u/Documents/mars.xml"), "/home/u/Documents/mars.xml");
    EXPECT_EQ(DocumentSaveName("/home/u/my.docs/mars"), "/home/u/my.docs/mars.qlx");
}

TEST_F(WorkspaceTest, FailedSaveKeepsTheOldDocument) {
    const std::string file = Path("kept.qlx");
    ws_->SaveDocument(file);
    const std::string before = ReadFile(file);
    Arrange(*ws_);
    // The new version cannot be written whole (beyond the file size limit, as with ulimit -f).
    EXPECT_EXIT(test::ExitAfterWriteBeyondSizeLimit(64, [&] { ws_->SaveDocument(file); }),
                ::testing::ExitedWithCode(0), "Cannot write the file \".*kept.qlx\": File too large");
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(test::TemporaryFilesIn(fs::path(file).parent_path()), std::vector<std::string>{});
}

// What the views of the ten windows would be told, with the angle format each one would paint with.
class TableViews : public TEventTableListener {
  public:
    explicit TableViews(Workspace& ws) : ws_(ws) {
        for (int n = 0; n < kTableCount; ++n) ws_.Window(n).Table.AddListener(this);
    }
    ~TableViews() override {
        for (int n = 0; n < kTableCount; ++n) ws_.Window(n).Table.RemoveListener(this);
    }
    void ResultAboutToChange(const EventTable& t) override { Log(t, "about"); }
    void ResultChanged(const EventTable& t) override { Log(t, "changed"); }
    void CurrentRowChanged(const EventTable& t) override { Log(t, "row " + std::to_string(t.RecNo())); }
    // The calls each table heard since the last Take, one text per table.
    std::vector<std::string> Take() {
        std::vector<std::string> heard(kTableCount);
        for (const auto& [n, text] : log_) heard[static_cast<std::size_t>(n)] += text + ";";
        log_.clear();
        return heard;
    }

  private:
    void Log(const EventTable& t, const std::string& what) {
        log_.emplace_back(t.Number(), what + " " + std::to_string(ws_.AngleFormat()));
    }
    Workspace& ws_;
    std::vector<std::pair<int, std::string>> log_;
};

TEST_F(WorkspaceTest, EveryTableHearsOncePerOperationBeforeAndAfterTheChange) {
    TableViews views(*ws_);
    const std::vector<std::string> once(kTableCount, "about 0;changed 0;");
    ws_->SetUseET(true);
    EXPECT_EQ(views.Take(), once) << "time scale";
    ws_->RecalculateAllTables();
    EXPECT_EQ(views.Take(), once) << "recalculation";
    ws_->SetDeltaTSource(ws_->Paths().DeltaTDir + "Other series", false);
    EXPECT_EQ(views.Take(), once) << "Delta T";
    EXPECT_TRUE(ws_->EditDeltaT([&](TDeltaTState& d) {
        d.SetUseInternalDeltaTTable(true);
        EXPECT_TRUE(views.Take() == std::vector<std::string>(kTableCount)) << "nothing heard while editing";
        EXPECT_FALSE(ws_->DeltaT().UseInternalDeltaTTable()) << "a copy is edited";
        return true;
    }));
    EXPECT_TRUE(ws_->DeltaT().UseInternalDeltaTTable());
    EXPECT_EQ(views.Take(), once) << "Delta T dialog";
    ws_->SetDateTimeFmt(dtfYear);
    EXPECT_EQ(views.Take(), once) << "date format";

    // The format changes between the two calls: no view paints the new format on the old state.
    ws_->SetAngleFormat(afmDecimal);
    EXPECT_EQ(views.Take(), std::vector<std::string>(kTableCount, "about 0;changed 1;")) << "angle format";
    ws_->SetFormats(TDisplayFormats{afmSexagesimal, dtfDateTime});
    EXPECT_EQ(views.Take(), std::vector<std::string>(kTableCount, "about 1;changed 0;")) << "formats";

    // The export writes decimal angles without touching the shared formats: the exported table hears
    // one pair of calls (its query runs again), the other nine nothing.
    ws_->Window(6).Table.Last();
    views.Take();
    EXPECT_EQ(ws_->ExportTableWindow(6, TExportFormat::efCsv, Path("moon.csv")), std::nullopt);
    std::vector<std::string> exported(kTableCount);
    exported[6] = "about 0;changed 0;";
    EXPECT_EQ(views.Take(), exported) << "export";
    EXPECT_EQ(ws_->Formats().AngleFormat, afmSexagesimal);
    EXPECT_EQ(ws_->Window(6).Table.RecNo(), 1) << "the export's query ran again";

    // Loading a document: one pair per table, then the move to the stored row where there is one.
    ASSERT_GE(ws_->Window(6).Table.RowCount(), 2);
    ws_->Window(6).Table.MoveToRecord(2);
    const std::string file = Path("views.qlx");
    ws_->SaveDocument(file);
    ws_->Window(6).Table.First();
    views.Take();
    ws_->LoadDocument(file);
    EXPECT_EQ(ws_->Window(6).Table.RecNo(), 2);
    std::vector<std::string> loaded = once;
    for (int n = 0; n < kTableCount; ++n) {
        const EventTable& t = ws_->Window(n).Table;
        if (t.RowCount() > 0)
            loaded[static_cast<std::size_t>(n)] += "row " + std::to_string(t.RecNo()) + " 0;";
    }
    EXPECT_EQ(views.Take(), loaded) << "document";

    // A failing load still ends every table's change.
    WriteFile(Path("bad deltaT.qlx"),
              std::string("<?xml version=\"1.0\"?><QELDocument><DeltaT><DeltaTFile>none</DeltaTFile></DeltaT>"
                          "</QELDocument>"));
    EXPECT_THROW(ws_->LoadDocument(Path("bad deltaT.qlx")), Error);
    EXPECT_EQ(views.Take(), once) << "failed document";
}

}  // namespace
}  // namespace corvane
