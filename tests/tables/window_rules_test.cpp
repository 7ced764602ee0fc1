#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "tables/event_database.hpp"
#include "tables/event_table.hpp"
#include "tables/export_snapshot.hpp"
#include "tables/window_dialog_rules.hpp"
#include "timecore/calendar.hpp"
#include "timecore/delta_t.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A real database: 10001 phases of the Moon a week apart from 1900 on, two oppositions (Uranus,
// Saturn) and one greatest elongation.
const char* const kSql = R"(
CREATE TABLE Table_06 (JD REAL, Type INTEGER, l INTEGER, b INTEGER, r INTEGER, dJD REAL, Eclipse TEXT,
  Eclipse_mag INTEGER);
INSERT INTO Table_06 WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
  SELECT 2415021.0 + i * 7, i % 4, 1234567, -12345, 380000, 60.0, NULL, NULL FROM n;
CREATE TABLE Table_03 (Body INTEGER, JD REAL, l INTEGER, b INTEGER, r INTEGER, mag INTEGER, JD1 REAL,
  l1 INTEGER, b1 INTEGER, r1 INTEGER, dJD REAL, JDS1 REAL, JDS2 REAL, dJDS1 REAL, dJDS2 REAL,
  lS1 INTEGER, bS1 INTEGER, lS2 INTEGER, bS2 INTEGER);
INSERT INTO Table_03 VALUES (6, 2452900.0, 3300000, -7000, 190000000, 570, 2452900.0, 3300000, -7000,
  190000000, 64.2, 2452800.0, 2453000.0, -100.0, 100.0, 3310000, -7000, 3290000, -7000);
INSERT INTO Table_03 VALUES (5, 2452990.0, 1000000, -1000, 80000000, 0, 2452990.0, 1000000, -1000,
  80000000, 64.2, 2452920.0, 2453060.0, -70.0, 70.0, 1030000, -1000, 980000, -1000);
CREATE TABLE Table_01 (Body INTEGER, JD REAL, l INTEGER, b INTEGER, r INTEGER, dJD REAL, mag INTEGER,
  Elongation INTEGER, Dir TEXT);
INSERT INTO Table_01 VALUES (1, 2453000.0, 3000000, -10000, 7000000, 64.3, -440, 470000, 'E');
)";

class WindowRules : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qel-window-rules-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        const fs::path file = dir_ / "qel.mdb";
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(raw, kSql, nullptr, nullptr, &message);
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << text;
        db_ = std::make_unique<EventDatabase>(file);
        deltaT_ = std::make_unique<TDeltaTState>();
    }
    void TearDown() override {
        db_.reset();
        fs::remove_all(dir_);
    }
    EventTable Table(int number) { return EventTable(number, formats_, *deltaT_, db_.get()); }

    fs::path dir_;
    TDisplayFormats formats_;
    std::unique_ptr<TDeltaTState> deltaT_;
    std::unique_ptr<EventDatabase> db_;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(WindowRules, EachWindowOpensItsDialogWithItsLargestSpan) {
    struct Case {
        int table;
        double span;  // the dialog's FMaxTimeRange
    };
    const Case cases[] = {{0, 1000}, {1, 1000}, {2, 6000}, {3, 6000}, {4, 2000},
                          {6, 500},  {7, 6000}, {8, 6000}, {9, 6000}};
    for (const Case& c : cases) {
        EventTable t = Table(c.table);
        std::unique_ptr<DataSelectionRules> d = MakeDataSelectionDialog(t);
        ASSERT_NE(d, nullptr) << c.table;
        EXPECT_EQ(d->MaxTimeRange(), c.span) << c.table;
        EXPECT_EQ(d->StartEdit().Text(), "1900.00") << c.table;
        EXPECT_EQ(d->StopEdit().Text(), "2100.00") << c.table;
    }
    EventTable equinoxes = Table(5);
    EXPECT_EQ(MakeDataSelectionDialog(equinoxes), nullptr);
    EXPECT_EQ(MakeTimeRangeDialog(equinoxes).StopEdit().Text(), "2100.00");
}

TEST_F(WindowRules, Window00DialogShowsBothKindsItListsAndItsResultReachesTheStatement) {
    EventTable t = Table(0);
    std::unique_ptr<DataSelectionRules> d = MakeDataSelectionDialog(t);
    auto* dlg = dynamic_cast<InferiorPlanetSelection*>(d.get());
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->BodyList.Items().size(), 2u);
    EXPECT_EQ(dlg->BodyList.Items()[0], (TCheckItem{"Mercury", false}));
    EXPECT_EQ(dlg->BodyList.Items()[1], (TCheckItem{"Venus", true}));
    // The initial kind 0 lists both kinds: both boxes are checked, and an unchanged OK passes.
    ASSERT_EQ(t.State().ConjType, 0);
    EXPECT_EQ(dlg->KindList.Items()[0], (TCheckItem{"Inferior", true}));
    EXPECT_EQ(dlg->KindList.Items()[1], (TCheckItem{"Superior", true}));
    EXPECT_EQ(dlg->OK(), std::nullopt);
    dlg->KindList.Click(1, false);
    dlg->BodyList.Click(0, true);
    dlg->StartEdit().SetText("2000");
    EXPECT_EQ(dlg->OK(), std::nullopt);
    const TTableState s = DataSelectionResult(t, *dlg);
    EXPECT_EQ(s.ConjType, 1);
    EXPECT_EQ(s.Bodies, (TBodies{0, 1}));
    EXPECT_EQ(s.Start, 2000.0L);
    t.SetDatabase(nullptr);
    t.ApplyDataSelection(s);
    EXPECT_EQ(t.SQL(),
              "SELECT * FROM Table_00 WHERE ((JD>=2451544.5) AND  (JD<=2488069.5)) AND (Body IN (0,1)) AND "
              "(r < 10000000)  ORDER BY JD asc");
}

// A criterion that picks none of a window's choices lists every event; its dialog opens with every
// choice checked, an unchanged OK passes and applying it lists the same rows.
TEST_F(WindowRules, DialogsOpenShowingWhatTheWindowListsAndAcceptAnUnchangedOK) {
    struct Case {
        int table;
        std::function<void(TTableState&)> emptied;
    };
    const std::vector<Case> cases = {
        {0, [](TTableState& s) { s.Bodies = {}; }},
        {1,
         [](TTableState& s) {
             s.Elongation = 0;
             s.Bodies = {};
         }},
        {3, [](TTableState& s) { s.Bodies = {2}; }},  // no code the window takes
        {4,
         [](TTableState& s) {
             s.AP = 0;
             s.Bodies = {};
         }},
        {6, [](TTableState& s) { s.Phases = {}; }},  // as a converted document leaves it
        {8, [](TTableState& s) { s.EclTypes = {}; }},
        {9,
         [](TTableState& s) {
             s.EclTypes = {etAnnular, etHybrid};
         }},  // no lunar type
    };
    const auto allChecked = [](const std::vector<TCheckItem>& items) {
        return !items.empty() &&
               std::all_of(items.begin(), items.end(), [](const TCheckItem& i) { return i.Checked; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.table));
        EventTable t = Table(c.table);
        TTableState s = t.State();
        c.emptied(s);
        t.AssignState(s);
        const bool rows = c.table == 1 || c.table == 3 || c.table == 6;  // the tables this database holds
        if (!rows) t.SetDatabase(nullptr);
        t.Calculate();
        const int before = t.RowCount();
        std::unique_ptr<DataSelectionRules> d = MakeDataSelectionDialog(t);
        ASSERT_NE(d, nullptr);
        // Every check list of the dialog: all boxes checked.
        const std::vector<SelectionList> lists = d->CheckLists();
        ASSERT_FALSE(lists.empty());
        for (const SelectionList& list : lists) EXPECT_TRUE(allChecked(list.List->Items()));
        EXPECT_EQ(d->OK(), std::nullopt);  // 1900 .. 2100 lies within every largest span
        if (rows) {
            ASSERT_GT(before, 0);
            t.ApplyDataSelection(DataSelectionResult(t, *d));
            EXPECT_EQ(t.RowCount(), before);
        }
    }
}

// Window 07 without any pair lists no conjunctions; its dialog cannot show that state and accept it,
// so it proposes the window's starting pair (Jupiter - Saturn), ready for OK.
TEST_F(WindowRules, PairDialogOfAWindowWithoutPairsProposesTheStartingPair) {
    EventTable t = Table(7);
    ASSERT_EQ(t.State().Pairs, (TBodyCombinations{45}));
    for (const TBodyCombinations& none : {TBodyCombinations{}, TBodyCombinations{12, 99}}) {
        TTableState s = t.State();
        s.Pairs = none;
        t.AssignState(s);
        auto d = MakeDataSelectionDialog(t);
        auto* p = dynamic_cast<PlanetPairSelection*>(d.get());
        ASSERT_NE(p, nullptr);
        std::vector<std::string> checked;
        for (const TCheckItem& item : p->PairList.Items())
            if (item.Checked) checked.push_back(item.Caption);
        EXPECT_EQ(checked, std::vector<std::string>{"Jupiter - Saturn"});
        EXPECT_EQ(p->OK(), std::nullopt);
        EXPECT_EQ(DataSelectionResult(t, *p).Pairs, (TBodyCombinations{45}));
    }
}

TEST_F(WindowRules, EclipseAndPairDialogsCarryTheirCriteriaBack) {
    EventTable lunar = Table(9);
    auto d9 = MakeDataSelectionDialog(lunar);
    auto* e = dynamic_cast<LunarEclipseSelection*>(d9.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->SarosEdit().Text(), "");
    e->SarosEdit().SetText("113");
    e->TypeList.Click(2, true);
    EXPECT_EQ(e->OK(), std::nullopt);
    const TTableState s9 = DataSelectionResult(lunar, *e);
    EXPECT_EQ(s9.Saros, 113);
    EXPECT_EQ(s9.EclTypes, (TEclTypes{etTotal, etPartial, etPenumbral}));

    EventTable pairs = Table(7);
    auto d7 = MakeDataSelectionDialog(pairs);
    auto* p = dynamic_cast<PlanetPairSelection*>(d7.get());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->PairList.Items().back().Checked);  // Jupiter - Saturn
    p->PairList.Click(4, true);                       // Venus - Mars: at most 3000 years
    p->StartEdit().SetText("-1500");
    EXPECT_EQ(p->OK(), (TDialogRefusal{TimeRangeExceedsMessage(3000), TDialogFocus::dfStartEdit}));
    EXPECT_EQ(DataSelectionResult(pairs, *p).Pairs, (TBodyCombinations{13, 45}));
}

TEST_F(WindowRules, SortDialogAfterAPhaseHeaderClickSelectsNoCaption) {
    EventTable t = Table(6);
    t.SetDatabase(nullptr);
    ASSERT_TRUE(t.HeaderClick(0));  // "Phase" sorts by the phase code
    ASSERT_EQ(t.Order(), "Type asc");
    std::optional<TSortDlgRules> d = MakeSortDialog(t);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->Captions(),
              (std::vector<std::string>{"Date/Time", "dT", "Longitude", "Latitude", "Distance"}));
    EXPECT_EQ(d->Selected(), -1);
    EXPECT_TRUE(d->Ascending());
    EXPECT_FALSE(MakeSortDialog(Table(5)).has_value());
}

TEST_F(WindowRules, GotoDialogShowsThePosition) {
    EventTable t = Table(1);
    t.Calculate();
    ASSERT_EQ(t.RowCount(), 1);
    TGotoDlgRules d = MakeGotoDialog(t);
    EXPECT_EQ(d.EpochEdit().Text(), "2003.98");
}

TEST_F(WindowRules, SnapshotHidesStationColumnsByTheBodiesOfWindow03) {
    EventTable t = Table(3);
    t.SetBodies({6});
    TGridSnapshot uranus = GridSnapshot(t);
    EXPECT_EQ(uranus.ColumnCount(), 12u);
    EXPECT_EQ(uranus.Header[0][8], "Nearest to Earth");
    EXPECT_EQ(uranus.HtmlTableWidth, 800);

    t.SetBodies({5, 6});
    TGridSnapshot both = GridSnapshot(t);
    ASSERT_EQ(both.ColumnCount(), 20u);
    ASSERT_EQ(both.Rows.size(), 2u);
    EXPECT_EQ(both.Header[0][12], "First station (direct->retrograde)");
    EXPECT_EQ(both.Header[1][13], "from opp.");
    // Uranus (second row by time) keeps blank station cells, Saturn shows its stations.
    EXPECT_EQ(both.Rows[0][12], " ");
    EXPECT_NE(both.Rows[1][12], " ");
    bool bodyOverBothRows = false;
    for (const TGridMerge& m : both.Merges)
        bodyOverBothRows |= m.Row == 0 && m.Column == 0 && m.RowCount == 2;
    EXPECT_TRUE(bodyOverBothRows);
}

TEST_F(WindowRules, SnapshotMergesTheElongationHeaderOfWindow01) {
    EventTable t = Table(1);
    t.Calculate();
    const TGridSnapshot g = GridSnapshot(t);
    ASSERT_EQ(g.Header.size(), 1u);
    EXPECT_EQ(g.Header[0][8], "Elongation");
    ASSERT_EQ(g.Merges.size(), 1u);
    EXPECT_EQ(g.Merges[0].Column, 8u);
    EXPECT_EQ(g.Merges[0].ColumnCount, 2u);
    EXPECT_EQ(g.Rows.at(0).at(9), "E");
}

TEST_F(WindowRules, ExportRefusesMoreThan10000RowsAndWritesNoFile) {
    EventTable t = Table(6);
    t.Calculate();
    ASSERT_EQ(t.RowCount(), 10001);
    const fs::path file = dir_ / "phases.csv";
    EXPECT_EQ(ExportTableWindow(t, formats_, TExportFormat::efCsv, file),
              "The number of records to export (10001) exceeds the maximum (10000).");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(WindowRules, ExportOf10000RowsWritesDecimalAnglesAndReturnsToTheFirstRow) {
    EventTable t = Table(6);
    // Up to three days before the last phase: exactly 10000 rows.
    t.SetStop(JDToDecimalYear(2415021.0L + 10000 * 7 - 3));
    ASSERT_EQ(t.RowCount(), 10000);
    ASSERT_TRUE(t.MoveToRecord(5000));
    const std::string sexagesimal = t.Cell(0, 4);
    const fs::path file = dir_ / "phases.csv";
    EXPECT_EQ(ExportTableWindow(t, formats_, TExportFormat::efCsv, file), std::nullopt);
    const std::string csv = ReadFile(file);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 10001);
    // 123.4567 degrees and -1.2345 degrees with two decimals.
    EXPECT_NE(csv.find(",123.46,-1.23,380000\r\n"), std::string::npos) << csv.substr(0, 300);
    EXPECT_EQ(formats_.AngleFormat, afmSexagesimal);
    EXPECT_EQ(t.Cell(0, 4), sexagesimal);
    EXPECT_EQ(t.RecNo(), 1);
}

}  // namespace
}  // namespace corvane
