#include "table_fixture.hpp"
#include "timecore/error.hpp"

namespace corvane::test {
namespace {

TEST_F(TablesTest, HeaderClicksSetTheOrder) {
    auto t = Open(0);
    struct Step {
        int column;
        bool reacts;
        const char* order;
    };
    // Longitude asc, again desc, then the date keeps the direction; the second group's date sorts by JD;
    // body, mark and station columns do not react.
    const Step steps[] = {{5, true, "l asc"},    {5, true, "l desc"},  {3, true, "JD desc"},
                          {8, true, "JD asc"},   {0, false, "JD asc"}, {1, false, "JD asc"},
                          {13, false, "JD asc"}, {11, true, "r1 asc"}};
    for (const Step& s : steps) {
        EXPECT_EQ(t->HeaderClick(s.column), s.reacts) << "column " << s.column;
        EXPECT_EQ(t->Order(), s.order) << "after column " << s.column;
    }
    EXPECT_EQ(t->SQL().substr(t->SQL().size() - 16), " ORDER BY r1 asc");
    // The result follows: distances at the second group ascending.
    ASSERT_GE(t->RowCount(), 2);
    EXPECT_LE(t->Cell(0, 11), t->Cell(1, 11));
}

TEST_F(TablesTest, HeaderClicksOfTheOtherWindows) {
    struct Case {
        int table;
        int column;
        const char* before;
        const char* after;  // empty: the click does nothing
    };
    const Case cases[] = {
        {1, 8, "JD asc", "Elongation asc"},  // left half of the merged "Elongation" header
        {1, 9, "JD asc", ""},                // right half
        {5, 0, "Year asc", "Year desc"},
        {5, 0, "Year desc", "Year asc"},
        {5, 1, "Year asc", ""},
        {6, 0, "JD desc", "Type desc"},  // the phase code, not the name
        {7, 12, "JD asc", "Elongation asc"},
        {7, 13, "JD asc", ""},
        {8, 4, "JD desc", "SarosNum,JD desc"},
        {8, 4, "SarosNum,JD desc", "SarosNum,JD asc"},
        {8, 5, "JD asc", ""},
        {9, 12, "JD asc", ""},  // QSE
        {9, 11, "JD asc", "DurationTot asc"},
    };
    for (const Case& c : cases) {
        auto t = Open(c.table, false);
        t->SetOrder(c.before);
        ASSERT_EQ(t->Order(), c.before);
        const bool reacts = *c.after != '\0';
        EXPECT_EQ(t->HeaderClick(c.column), reacts) << "table " << c.table << " column " << c.column;
        EXPECT_EQ(t->Order(), reacts ? c.after : c.before) << "table " << c.table << " column " << c.column;
    }
}

TEST_F(TablesTest, SarosOrderRunsOnTheDatabase) {
    auto t = Open(8);
    t->SetOrder("SarosNum,JD desc");
    ASSERT_EQ(t->RowCount(), 3);
    EXPECT_EQ((std::vector<std::string>{t->Cell(0, 4), t->Cell(1, 4), t->Cell(2, 4)}),
              (std::vector<std::string>{"-14", "-13", "120"}));
}

TEST_F(TablesTest, StatusTexts) {
    auto t = Open(3);
    EXPECT_EQ(t->StatusTexts(),
              (std::array<std::string, 4>{"rec. 1 of 1", "1900.00 - 2100.00", "Date/time (asc)", "UT"}));
    t->SetOrder("mag desc");
    t->SetBodies({7});
    t->SetStart(-2999.5L);
    t->SetUseET(true);
    EXPECT_EQ(t->StatusTexts(), (std::array<std::string, 4>{"no records found", "-2999.50 - 2100.00",
                                                            "Magnitude (desc)", "TD"}));
    auto e = Open(8, false);
    e->SetOrder("SarosNum,JD asc");
    EXPECT_EQ(e->StatusTexts()[2], "Saros series (asc)");
    auto p = Open(6);
    p->SetPhases({});
    p->MoveToRecord(3);
    EXPECT_EQ(p->StatusTexts()[0], "rec. 3 of 5");
    EXPECT_FALSE(p->MoveToRecord(6));
    EXPECT_EQ(p->RecNo(), 3);
    p->Last();
    EXPECT_EQ(p->RecNo(), 5);
    p->First();
    EXPECT_EQ(p->RecNo(), 1);
}

TEST_F(TablesTest, LocateInsideTheRange) {
    auto t = Open(6);
    t->SetPhases({});
    // Rows at JD 2451543.5 and 2451545.5; 2000.0 is JD 2451544.5, midway: the later row wins.
    t->SetOrder("l desc");
    t->SetPosition(2000.0);
    EXPECT_EQ(t->Order(), "JD asc");
    EXPECT_EQ(t->Start(), 1900.0L);
    EXPECT_EQ(t->Stop(), 2100.0L);
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(t->Cell(t->CurrentRow(), 0), "New Moon");
    // Strictly nearer to the earlier row.
    t->SetPosition(1999.9995);
    EXPECT_EQ(t->RecNo(), 1);
    // Before the first row and after the last row.
    t->SetPosition(1950);
    EXPECT_EQ(t->RecNo(), 1);
    t->SetPosition(2090);
    EXPECT_EQ(t->RecNo(), 5);
    // FPosition follows the current row.
    EXPECT_NEAR(t->Position(), static_cast<double>(JDToDecimalYear(2451567.5L)), 1e-9);
}

// A window keeps its event through a new query: at the same record number where only the cells
// changed, at its new place where the rows are sorted otherwise, and where the event is gone, the
// row of the nearest instant.
TEST_F(TablesTest, AMarkedEventIsFoundAgainInANewResult) {
    auto t = Open(6);
    t->SetPhases({});
    ASSERT_EQ(t->RowCount(), 5);
    ASSERT_TRUE(t->MoveToRecord(3));
    const TRowMark firstQuarter = t->CurrentRowMark();
    ASSERT_TRUE(firstQuarter.Valid);
    EXPECT_EQ(firstQuarter.Key, 2451552.75);

    t->SetUseET(true);  // a new query goes to the first row ...
    EXPECT_EQ(t->RecNo(), 1);
    t->MoveToMark(firstQuarter);  // ... and back to the event
    EXPECT_EQ(t->RecNo(), 3);
    t->CalculateKeepingRow();
    EXPECT_EQ(t->RecNo(), 3);

    // Sorted by longitude the First Quarter (l 370) comes first; record 3 is another event.
    t->SetOrder("l desc");
    t->MoveToMark(firstQuarter);
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->RowKey(t->CurrentRow()), 2451552.75);

    // Only New and Full Moon: 2451545.5 (7.25 days before) is nearer than 2451560.25 (7.5 after).
    t->SetOrder("JD asc");
    t->SetPhases({0, 2});
    ASSERT_EQ(t->RowCount(), 2);
    t->MoveToMark(firstQuarter);
    EXPECT_EQ(t->RowKey(t->CurrentRow()), 2451545.5);
    // The unknown phase code at 2451567.5, gone too: the Full Moon, the last row.
    t->SetPhases({});
    ASSERT_TRUE(t->MoveToRecord(5));
    const TRowMark unknown = t->CurrentRowMark();
    t->SetPhases({0, 2});
    t->MoveToMark(unknown);
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(t->RowKey(t->CurrentRow()), 2451560.25);

    // No current row to keep: nothing moves.
    t->SetStart(2500);
    ASSERT_EQ(t->RowCount(), 0);
    const TRowMark none = t->CurrentRowMark();
    EXPECT_FALSE(none.Valid);
    t->SetStart(1900);
    t->MoveToMark(none);
    EXPECT_EQ(t->RecNo(), 1);
}

TEST_F(TablesTest, LocateOutsideTheRangeMovesIt) {
    auto t = Open(6);
    t->SetPosition(1234.5);
    EXPECT_EQ(t->Start(), 1100.0L);
    EXPECT_EQ(t->Stop(), 1300.0L);
    ASSERT_EQ(t->RowCount(), 2);
    // 1234.5 is JD 2171959.0 (Julian calendar): 59 days after the first row, 141 before the second.
    EXPECT_EQ(t->RecNo(), 1);

    struct Case {
        int table;
        double year;
        long double start, stop;
    };
    const Case cases[] = {
        {0, 1234.5, 1200, 1300}, {0, -150.5, -200, -100},    {3, 1250.0, 1100, 1300},  // 12.5 rounds to 12
        {3, 1350.0, 1300, 1500}, {3, -2950.0, -3000, -2900}, {5, 2950.5, 2900, 3000},  // clamped to 3000
    };
    for (const Case& c : cases) {
        auto w = Open(c.table, false);
        w->SetPosition(c.year);
        EXPECT_EQ(w->Start(), c.start) << "table " << c.table << " year " << c.year;
        EXPECT_EQ(w->Stop(), c.stop) << "table " << c.table << " year " << c.year;
    }
}

TEST_F(TablesTest, LocateComparesYearsInWindow05) {
    auto t = Open(5);
    t->SetPosition(1950.5);  // 1950 and 1951 equally near: the later year
    EXPECT_EQ(t->Cell(t->CurrentRow(), 0), "1951");
    t->SetPosition(1950.4);
    EXPECT_EQ(t->Cell(t->CurrentRow(), 0), "1950");
    EXPECT_EQ(t->Position(), 1950.0);
}

TEST_F(TablesTest, DataSelectionKeepsOrResetsThePosition) {
    auto t = Open(6);
    t->SetPosition(2000.0);  // row 2 (JD 2451545.5)
    t->SetOrder("l desc");   // the current row is now the first of the new order
    const double remembered = t->Position();

    // The remembered position lies in the new range: order back to initial, nearest row current.
    TTableState s = t->State();
    s.Start = 1999;
    s.Stop = 2001;
    s.Phases = {0, 1, 2, 3};
    t->ApplyDataSelection(s);
    EXPECT_EQ(t->Order(), "JD asc");
    EXPECT_NEAR(t->Position(), remembered, 1e-9);

    // Excluded: the order stays, the first row is current.
    t->SetOrder("l desc");
    s = t->State();
    s.Start = 1200;
    s.Stop = 1300;
    t->ApplyDataSelection(s);
    EXPECT_EQ(t->Order(), "l desc");
    EXPECT_EQ(t->RecNo(), 1);

    // CheckTimeRange clamps, and the selection is taken.
    s.Start = -3500;
    s.Stop = 3100;
    s.Phases = {2};
    t->ApplyDataSelection(s);
    // CheckTimeRange gives -3000 and 3001; the remembered position lies inside, and locating it
    // clamps the stop to 3000.
    EXPECT_EQ(t->Start(), -3000.0L);
    EXPECT_EQ(t->Stop(), 3000.0L);
    EXPECT_EQ(t->State().Phases, TPhases{2});
    EXPECT_EQ(t->RowCount(), 2);  // the two full moons (1234 and 2000)
}

TEST_F(TablesTest, DataSelectionOfWindow00TakesKindAndBodies) {
    auto t = Open(0);
    TTableState s = t->State();
    s.ConjType = 3;
    s.Bodies = {0, 1};
    t->ApplyDataSelection(s);
    EXPECT_EQ(t->RowCount(), 6);
    EXPECT_EQ(t->HeaderGroups()[3].Caption, "Nearest/furthest to Earth");
    // A selection field of another window is not taken.
    s.Phases = {};
    s.Saros = 5;
    t->ApplyDataSelection(s);
    EXPECT_EQ(t->State().Saros, -100);
}

TEST_F(TablesTest, TitleAndCaption) {
    auto t = Open(9, false);
    EXPECT_EQ(t->Title(), "Five Millennium Canon of Lunar Eclipses");
    t->SetTitle("My eclipses");
    EXPECT_EQ(t->Caption(), "Corvane Astronomical Tables: My eclipses");
}

TEST_F(TablesTest, WithoutDatabaseStatementsAreOnlyStored) {
    EventTable t(2, formats_, *deltaT_);
    t.SetBodies({4});
    EXPECT_EQ(t.SQL(),
              "SELECT * FROM Table_02 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND (Body IN (4))  ORDER "
              "BY JD asc");
    EXPECT_EQ(t.RowCount(), 0);
}

// Records what a view would be told: the row count it would see at each call.
class RecordingListener : public TEventTableListener {
  public:
    void ResultAboutToChange(const EventTable& t) override {
        log.push_back("about " + std::to_string(t.RowCount()));
    }
    void ResultChanged(const EventTable& t) override {
        log.push_back("changed " + std::to_string(t.RowCount()));
    }
    void CurrentRowChanged(const EventTable& t) override {
        log.push_back("row " + std::to_string(t.RecNo()));
    }
    std::vector<std::string> log;
};

TEST_F(TablesTest, ListenersHearEveryNewResultAndRowMove) {
    auto t = Open(6);
    const std::string before = std::to_string(t->RowCount());
    ASSERT_GE(t->RowCount(), 3);
    RecordingListener l;
    t->AddListener(&l);
    t->AddListener(&l);  // once only
    t->SetPhases({2});
    const std::string after = std::to_string(t->RowCount());
    t->Last();
    t->MoveToRecord(1);
    EXPECT_FALSE(t->MoveToRecord(100000));
    const std::vector<std::string> expected{"about " + before, "changed " + after, "row " + after, "row 1"};
    EXPECT_EQ(l.log, expected);

    // A statement the database rejects still ends with "changed", on an empty result.
    const auto emptyPath = dir_ / "empty.mdb";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(emptyPath.string().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE Other (x INTEGER);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    const EventDatabase empty(emptyPath);
    EventTable broken(6, formats_, *deltaT_, &empty);
    RecordingListener failed;
    broken.AddListener(&failed);
    EXPECT_THROW(broken.Calculate(), Error);
    EXPECT_EQ(failed.log, (std::vector<std::string>{"about 0", "changed 0"}));

    l.log.clear();
    t->RemoveListener(&l);
    t->SetUseET(true);
    EXPECT_TRUE(l.log.empty()) << "a removed listener hears nothing";
}

TEST_F(TablesTest, AnUpdateJoinsTheChangesOfOneOperationIntoOneNotification) {
    auto t = Open(6);
    ASSERT_GE(t->RowCount(), 3);
    const std::string rows = std::to_string(t->RowCount());
    RecordingListener l;
    t->AddListener(&l);
    {
        TEventTableUpdate outer(*t);
        EXPECT_EQ(l.log, (std::vector<std::string>{"about " + rows})) << "told at the start";
        {
            TEventTableUpdate inner(*t);
            t->Calculate();
            t->NotifyCellsChanged();
            t->MoveToRecord(3);
        }
        t->Calculate();
        t->MoveToRecord(2);
        EXPECT_EQ(l.log.size(), 1u) << "nothing within the update";
    }
    EXPECT_EQ(l.log, (std::vector<std::string>{"about " + rows, "changed " + rows, "row 2"}));

    // Without a row move the update ends with "changed" alone; an extra EndUpdate is harmless.
    l.log.clear();
    t->BeginUpdate();
    t->NotifyCellsChanged();
    t->EndUpdate();
    t->EndUpdate();
    EXPECT_EQ(l.log, (std::vector<std::string>{"about " + rows, "changed " + rows}));

    // An exception within the update still ends it.
    l.log.clear();
    try {
        TEventTableUpdate update(*t);
        throw Error("stop");
    } catch (const Error&) {
    }
    t->First();
    EXPECT_EQ(l.log, (std::vector<std::string>{"about " + rows, "changed " + rows, "row 1"}));
    t->RemoveListener(&l);
}

#ifndef NDEBUG
TEST_F(TablesTest, ResultIndexesAreCheckedInDebugBuilds) {
    auto t = Open(6);
    ASSERT_GT(t->RowCount(), 0);
    EXPECT_DEATH((void)t->Result().Real(0, t->RowCount()), "row index");
    EXPECT_DEATH((void)t->Result().Integer(t->Result().FieldCount(), 0), "field index");
}
#endif

}  // namespace
}  // namespace corvane::test
