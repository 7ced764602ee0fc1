#include "table_fixture.hpp"

namespace corvane::test {
namespace {

// Statements are built without a database: the text alone is checked here.
class StatementTest : public ::testing::Test {
  protected:
    EventTable Table(int number) { return EventTable(number, formats_, deltaT_); }
    static std::string Statement(EventTable& t) {
        t.Calculate();
        return t.SQL();
    }
    TDisplayFormats formats_;
    TDeltaTState deltaT_;
};

TEST_F(StatementTest, InitialStatementsOfTheWindows) {
    // The five example statements of the windows' initial selections (1900 to 2100, initial order);
    // string literals are single-quoted for SQLite.
    const std::pair<int, std::string> cases[] = {
        {0,
         "SELECT * FROM Table_00 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND (Body IN (1))  ORDER BY JD "
         "asc"},
        {5, "SELECT * FROM Table_05 WHERE ((YEAR>=1900) AND  (YEAR<=2100))  ORDER BY Year asc"},
        {6,
         "SELECT * FROM Table_06 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5))  AND (TYPE IN (0,1,2,3)) ORDER "
         "BY JD asc"},
        {7,
         "SELECT * FROM Table_07 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND (((BODY1=4) AND (BODY2=5)) "
         "OR "
         "(BODY1=-1)) ORDER BY JD asc"},
        {8,
         "SELECT * FROM Table_08 WHERE ((JD>=2415020.5) AND  (JD<=2488069.5)) AND ((ECLTYPE LIKE 'T%') OR "
         "(ECLTYPE LIKE 'A%') OR (ECLTYPE LIKE 'H%') OR (ECLTYPE LIKE 'P%'))  ORDER BY JD asc"},
    };
    for (const auto& [number, expected] : cases) {
        auto t = Table(number);
        EXPECT_EQ(t.SQL(), "") << "before the first Calculate, table " << number;
        EXPECT_EQ(Statement(t), expected) << "table " << number;
    }
}

TEST_F(StatementTest, TableSpecificConditions) {
    const std::string time = "((JD>=2415020.5) AND  (JD<=2488069.5)) ";
    struct Case {
        const char* what;
        int table;
        void (*change)(EventTable&);
        std::string conditions;  // between the time condition and " ORDER BY"
    };
    const Case cases[] = {
        {"00 inferior only", 0, [](EventTable& t) { t.SetConjType(1); },
         "AND (Body IN (1)) AND (r < 10000000) "},
        {"00 superior only", 0, [](EventTable& t) { t.SetConjType(2); },
         "AND (Body IN (1)) AND (r > 10000000) "},
        {"00 both kinds (3)", 0, [](EventTable& t) { t.SetConjType(3); }, "AND (Body IN (1)) "},
        {"00 code 2 outside its range", 0,
         [](EventTable& t) {
             t.SetBodies({0, 1, 2});
         },
         "AND (Body IN (0,1)) "},
        {"00 empty body set", 0, [](EventTable& t) { t.SetBodies({}); }, ""},
        {"01 eastern", 1, [](EventTable& t) { t.SetElongation(1); }, "AND (Body IN (1)) AND (Dir='E') "},
        {"01 western", 1, [](EventTable& t) { t.SetElongation(2); }, "AND (Body IN (1)) AND (Dir='W') "},
        {"01 value 4 ignored", 1, [](EventTable& t) { t.SetElongation(4); }, "AND (Body IN (1)) "},
        {"01 Earth in range 0..13", 1,
         [](EventTable& t) {
             t.SetBodies({0, 13, 14});
         },
         "AND (Body IN (0,13)) "},
        {"02 code 8 written, 9 ignored", 2,
         [](EventTable& t) {
             t.SetBodies({3, 8, 9});
         },
         "AND (Body IN (3,8)) "},
        {"03 initial Mars", 3, [](EventTable&) {}, "AND (Body IN (3)) "},
        {"04 initial perihelia", 4, [](EventTable&) {}, "AND (Body IN (3)) AND (TYPE='P') "},
        {"04 aphelia", 4, [](EventTable& t) { t.SetAP(1); }, "AND (Body IN (3)) AND (TYPE='A') "},
        {"04 both", 4, [](EventTable& t) { t.SetAP(3); }, "AND (Body IN (3)) "},
        {"06 full moons", 6, [](EventTable& t) { t.SetPhases({2}); }, " AND (TYPE IN (2))"},
        {"06 no phase", 6, [](EventTable& t) { t.SetPhases({}); }, ""},
        {"07 no pair", 7, [](EventTable& t) { t.SetPairs({}); }, "AND ((BODY1=-1))"},
        {"07 pairs in table order", 7,
         [](EventTable& t) {
             t.SetPairs({45, 1, 99});
         },
         "AND (((BODY1=0) AND (BODY2=1)) OR ((BODY1=4) AND (BODY2=5)) OR (BODY1=-1))"},
        {"08 Saros -13", 8,
         [](EventTable& t) {
             t.SetEclTypes({etTotal});
             t.SetSaros(-13);
         },
         "AND ((ECLTYPE LIKE 'T%')) AND ( SAROSNUM = -13) "},
        {"08 Saros -14: all series", 8,
         [](EventTable& t) {
             t.SetEclTypes({etTotal});
             t.SetSaros(-14);
         },
         "AND ((ECLTYPE LIKE 'T%')) "},
        {"08 no type", 8,
         [](EventTable& t) {
             t.SetEclTypes({});
             t.SetSaros(141);
         },
         "AND ( SAROSNUM = 141) "},
        {"09 initial: total and partial only", 9, [](EventTable&) {},
         "AND ((ECLTYPE LIKE 'T%') OR (ECLTYPE LIKE 'P%')) "},
        {"09 penumbral", 9,
         [](EventTable& t) {
             t.SetEclTypes({etPenumbral, etAnnular});
         },
         "AND ((ECLTYPE LIKE 'N%')) "},
    };
    for (const Case& c : cases) {
        auto t = Table(c.table);
        c.change(t);
        const std::string expected = "SELECT * FROM " + std::string(t.Definition().TableName) + " WHERE " + time +
                                     c.conditions + " ORDER BY JD asc";
        EXPECT_EQ(Statement(t), expected) << c.what;
    }
}

TEST_F(StatementTest, BoundsAreShortestNumbers) {
    auto t = Table(5);
    t.SetStart(-1234.5L);
    t.SetStop(2000.25L);
    EXPECT_EQ(t.SQL(),
              "SELECT * FROM Table_05 WHERE ((YEAR>=-1234.5) AND  (YEAR<=2000.25))  ORDER BY Year asc");
    auto m = Table(6);
    m.SetStart(2000);
    m.SetStop(2000.5L);
    // 1 January 2000 0h is JD 2451544.5; mid-2000 (leap year, 183 days) is 2451727.5.
    EXPECT_EQ(m.SQL(),
              "SELECT * FROM Table_06 WHERE ((JD>=2451544.5) AND  (JD<=2451727.5))  AND (TYPE IN (0,1,2,3)) "
              "ORDER BY JD asc");
    // -3000 is 1 January 3001 BC, a Julian leap year before 1 January 3000 BC (JD 625673.5).
    auto w = Table(7);
    w.SetStart(-3000);
    w.SetStop(-2999);
    EXPECT_EQ(w.SQL().substr(0, 66), "SELECT * FROM Table_07 WHERE ((JD>=625307.5) AND  (JD<=625673.5)) ");
}

TEST_F(StatementTest, OnlySortableOrdersReachTheStatement) {
    struct Case {
        int table;
        const char* order;
        const char* expectedOrder;  // what FOrder holds and the statement ends with
    };
    const Case cases[] = {
        // Accepted: a sortable field of the table, one blank, asc or desc.
        {0, "l desc", "l desc"},
        {0, "r1 asc", "r1 asc"},
        {6, "Type asc", "Type asc"},
        {8, "SarosNum,JD desc", "SarosNum,JD desc"},
        {9, "DurationTot asc", "DurationTot asc"},
        {5, "Year desc", "Year desc"},
        {7, "Separation desc", "Separation desc"},
        // Refused: everything else falls back to the initial order.
        {0, "JD asc; DROP TABLE Table_00", "JD asc"},
        {0, "l asc, (SELECT 1)", "JD asc"},
        {0, "JD", "JD asc"},
        {0, "", "JD asc"},
        {0, "JD  asc", "JD asc"},
        {0, "JD upward", "JD asc"},
        {0, "JD1 asc", "JD asc"},  // has a status caption, but no click or dialog entry produces it
        {0, "mag asc", "JD asc"},  // a field of another table
        {5, "JD asc", "Year asc"},
        {8, "SarosNum,JD,CatNo asc", "JD asc"},
        {1, "Dir asc", "JD asc"},    // the direction column does not sort
        {6, "Phase asc", "JD asc"},  // a display column, not a stored field
    };
    for (const Case& c : cases) {
        auto t = Table(c.table);
        t.SetOrder(c.order);
        EXPECT_EQ(t.Order(), c.expectedOrder) << "table " << c.table << " order \"" << c.order << "\"";
        const std::string tail = std::string(" ORDER BY ") + c.expectedOrder;
        EXPECT_EQ(t.SQL().substr(t.SQL().size() - std::min(t.SQL().size(), tail.size())), tail)
            << "table " << c.table << " order \"" << c.order << "\"";
    }
    // A whole state restored from a document goes through the same check.
    auto t = Table(3);
    TTableState s = t.State();
    s.Order = "mag desc) UNION SELECT * FROM Table_00 --";
    t.AssignState(s);
    EXPECT_EQ(t.Order(), "JD asc");
}

}  // namespace
}  // namespace corvane::test
