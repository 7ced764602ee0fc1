#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "table_fixture.hpp"
#include "tables/export_calendar.hpp"
#include "tables/export_snapshot.hpp"
#include "tables/export_writers.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using ::testing::HasSubstr;
using ::testing::Not;

// Sets SOURCE_DATE_EPOCH for one test and removes it afterwards.
class SourceDateEpoch {
  public:
    explicit SourceDateEpoch(const char* value) { ::setenv("SOURCE_DATE_EPOCH", value, 1); }
    ~SourceDateEpoch() { ::unsetenv("SOURCE_DATE_EPOCH"); }
    SourceDateEpoch(const SourceDateEpoch&) = delete;
    SourceDateEpoch& operator=(const SourceDateEpoch&) = delete;
};

class CalendarExport : public test::TablesTest {
  protected:
    void Insert(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.string().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    static std::vector<std::string> Summaries(const TCalendar& c) {
        std::vector<std::string> s;
        for (const TCalendarEntry& e : c.Entries) s.push_back(e.Summary);
        return s;
    }
};

// ---- titles and descriptions from the catalogue ----

struct TitleCase {
    int table;
    std::function<void(EventTable&)> select;
    std::vector<std::string> summaries;  // in the table's order
};

TEST_F(CalendarExport, EveryTableTitlesItsEventsFromItsCells) {
    const std::vector<TitleCase> cases = {
        {0,
         [](EventTable&) {},
         {"Venus in inferior conjunction (transit across the Sun)",
          "Venus in superior conjunction (behind the Sun)",
          "Venus in inferior conjunction (transit across the Sun)", "Venus in inferior conjunction",
          "Venus in superior conjunction"}},
        {1,
         [](EventTable&) {},
         {"Venus at greatest eastern elongation", "Venus at greatest western elongation"}},
        {2,
         [](EventTable& t) {
             t.SetBodies({3, 4});
         },
         {"Mars in conjunction with the Sun", "Jupiter in conjunction with the Sun"}},
        {3,
         [](EventTable& t) {
             t.SetBodies({3, 5, 6});
         },
         {"Mars at opposition", "Saturn at opposition", "Uranus at opposition"}},
        {4,
         [](EventTable& t) {
             t.SetAP(3);
             t.Calculate();
         },
         {"Mars at perihelion", "Mars at aphelion"}},
        {5,
         [](EventTable& t) { t.SetStop(1950.5L); },
         {"Spring equinox", "Summer solstice", "Autumn equinox", "Winter solstice", "Spring equinox",
          "Summer solstice", "Autumn equinox", "Winter solstice"}},
        {6,
         [](EventTable& t) { t.SetStop(2000.05L); },
         {"Last Quarter", "New Moon", "First Quarter", "Full Moon"}},
        {7,
         [](EventTable& t) {
             t.SetPairs(TBodyCombinations{1, 45});
         },
         {"Mercury-Venus conjunction", "Jupiter-Saturn conjunction", "Jupiter-Saturn conjunction",
          "Jupiter-Saturn conjunction"}},
        {8,
         [](EventTable&) {},
         {"Total solar eclipse (Saros 120)", "Partial solar eclipse (Saros -13)",
          "Annular solar eclipse (Saros -14)"}},
        {9,
         [](EventTable& t) {
             t.SetEclTypes(TEclTypes{etTotal, etPartial, etPenumbral});
         },
         {"Partial lunar eclipse (Saros 125)", "Penumbral lunar eclipse (Saros -13)",
          "Total lunar eclipse (Saros 130)"}},
    };
    for (const TitleCase& c : cases) {
        auto t = Open(c.table);
        c.select(*t);
        EXPECT_EQ(Summaries(CalendarOfTable(*t)), c.summaries) << "table " << c.table;
    }
}

TEST_F(CalendarExport, TheDescriptionHoldsTheRowsOtherColumnsWithTheirCaptions) {
    formats_.AngleFormat = afmDecimal;
    auto phases = Open(6);
    phases->SetStop(2000.05L);
    const TCalendar moon = CalendarOfTable(*phases);
    ASSERT_EQ(moon.Entries.size(), 4u);
    // The Full Moon of JD 2451560.25 TD: its own date is DTSTART, not a line; UT is one hour earlier.
    EXPECT_EQ(moon.Entries[3].Description,
              "Phase: Full Moon\nJD: 2451560.2083\ndT: 63.80\nLongitude: 110.00\nLatitude: -0.50\n"
              "Distance: 400000");
    EXPECT_EQ(moon.Name, "Phases of the Moon");

    // Two-row grid: the group caption in front, but for the event's own group; the hidden station
    // columns of Uranus stay out.
    auto oppositions = Open(3);
    oppositions->SetBodies({3, 6});
    const TCalendar opp = CalendarOfTable(*oppositions);
    ASSERT_EQ(opp.Entries.size(), 2u);
    EXPECT_THAT(opp.Entries[0].Description, HasSubstr("Body: Mars\nJD: 2451699.958\ndT: 64.00\n"));
    EXPECT_THAT(opp.Entries[0].Description, HasSubstr("\nNearest to Earth, Date/Time: 2000-06-06  11h\n"));
    EXPECT_THAT(opp.Entries[0].Description,
                HasSubstr("\nFirst station (direct->retrograde), Date/Time: 2000-05-05  11h\n"));
    EXPECT_THAT(opp.Entries[0].Description, Not(HasSubstr("Opposition")));
    EXPECT_THAT(opp.Entries[1].Description, Not(HasSubstr("station (direct->retrograde), Date/Time")));
    EXPECT_THAT(opp.Entries[1].Description,
                HasSubstr("\nFirst station (direct->retrograde), from opp.: -60.00\n"));

    // The second group of window 00 has no caption in the grid while both kinds are shown.
    auto conjunctions = Open(0);
    ASSERT_EQ(conjunctions->HeaderGroups()[3].Caption, "");
    EXPECT_THAT(CalendarOfTable(*conjunctions).Entries.at(0).Description,
                HasSubstr("\nDistance: 0.289000\nNearest/furthest to Earth, Date/Time: 2004-06-07  23h\n"));

    // One-row grid with a merged header: one line for the merged block.
    auto elongations = Open(1);
    EXPECT_THAT(CalendarOfTable(*elongations).Entries[0].Description, HasSubstr("\nElongation: 46.10 E"));

    // Four events per year: each describes itself, not the other three.
    auto seasons = Open(5);
    seasons->SetStop(1949.5L);
    const TCalendar year = CalendarOfTable(*seasons);
    ASSERT_EQ(year.Entries.size(), 4u);
    EXPECT_EQ(year.Entries[1].Description, "Year: 1949\nJD (Summer sols.): 2433090.2083");
}

// ---- universal time, whatever the table shows ----

TEST_F(CalendarExport, StartsAreUniversalTimeEvenWhenTheTableShowsDynamicalTime) {
    auto t = Open(6);
    t->SetStop(2000.05L);
    t->SetUseET(true);
    ASSERT_TRUE(t->MoveToRecord(3));
    const std::string tdText = t->Cell(3, 2);
    const TCalendar c = CalendarOfTable(*t);
    ASSERT_EQ(c.Entries.size(), 4u);
    // 2451560.25 TD is 2000-01-16 18:00 TD, 17:00 UT with the tests' Delta T of one hour.
    EXPECT_EQ(ICalendarDateTime(c.Entries[3].Start), "20000116T170000Z");
    EXPECT_THAT(c.Entries[3].Description, HasSubstr("JD: 2451560.2083"));
    // The table shows what it showed before, on the same row.
    EXPECT_TRUE(t->UseET());
    EXPECT_EQ(t->RowCount(), 4);
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(t->Cell(3, 2), tdText);
    EXPECT_EQ(tdText, "2000-01-16  18:00 ");
}

// ---- the calendar programs' years ----

TEST_F(CalendarExport, EventsOutsideTheYears1583To9999AreLeftOutAndCounted) {
    // JD 2299238.5 is 1583-01-01 0h, JD 5373484.5 is 10000-01-01 0h (Gregorian); TD is UT + 1 h here.
    struct Case {
        const char* td;
        bool kept;
    };
    const Case cases[] = {
        {"2299238.5 + 1.0/24", true},   // 1583-01-01 00:00:00 UT
        {"2299238.5 + 1.0/48", false},  // 1582-12-31 23:30 UT
        {"5373484.5", true},            // 9999-12-31 23:00 UT
        {"5373484.5 + 1.0/24", false},  // 10000-01-01 00:00 UT
    };
    std::size_t kept = 0, leftOut = 0;
    for (const Case& c : cases) {
        Insert(std::string("INSERT INTO Table_06 VALUES (") + c.td + ", 2, 0, 0, 390000, 1.0, NULL, NULL);");
        (c.kept ? kept : leftOut) += 1;
    }
    auto t = Open(6);
    t->SetStop(1583.5L);
    t->SetStart(1580.0L);
    const TCalendar early = CalendarOfTable(*t);
    EXPECT_EQ(early.Entries.size(), 1u);
    EXPECT_EQ(early.LeftOut, 1u);
    ASSERT_EQ(early.Entries.size(), 1u);
    EXPECT_EQ(ICalendarDateTime(early.Entries[0].Start), "15830101T000000Z");

    t->SetStop(10001.0L);
    t->SetStart(1000.0L);
    const TCalendar all = CalendarOfTable(*t);
    // The two boundary rows outside and both 1234 rows of the fixture; the four phases of 2000 inside.
    EXPECT_EQ(all.LeftOut, leftOut + 2);
    EXPECT_EQ(all.Entries.size(), kept + 4);
    EXPECT_EQ(ICalendarDateTime(all.Entries.back().Start), "99991231T230000Z");
    EXPECT_EQ(CalendarExportMessage(all.Entries.size(), all.LeftOut),
              "4 of 10 events lie before 1583 or after 9999, which calendar programs cannot hold in the "
              "Gregorian calendar, and were left out. The calendar file holds the other 6 events.");
}

TEST_F(CalendarExport, MessagesSayHowManyAndWhetherAFileWasWritten) {
    EXPECT_EQ(CalendarExportMessage(5, 0), std::nullopt);
    EXPECT_EQ(CalendarExportMessage(5, 1),
              "1 of 6 events lies before 1583 or after 9999, which calendar programs cannot hold in the "
              "Gregorian calendar, and was left out. The calendar file holds the other 5 events.");
    EXPECT_EQ(CalendarExportMessage(0, 1),
              "The only event lies before 1583 or after 9999, which calendar programs cannot hold in the "
              "Gregorian calendar: no calendar file was written.");
    EXPECT_EQ(CalendarExportMessage(0, 2),
              "All 2 events lie before 1583 or after 9999, which calendar programs cannot hold in the "
              "Gregorian calendar: no calendar file was written.");
    EXPECT_EQ(CalendarExportMessage(0, 0), "The table holds no events: no calendar file was written.");
}

TEST_F(CalendarExport, WithoutAnEventToWriteNoFileIsWrittenAndAnOldOneStays) {
    const fs::path file = dir_ / "old.ics";
    std::ofstream(file) << "old";
    auto t = Open(6);
    t->SetStart(1200.0L);
    t->SetStop(1300.0L);
    ASSERT_EQ(t->RowCount(), 2);
    const TCalendarExport allOld = ExportCalendar(*t, file);
    EXPECT_EQ(allOld.Written, 0u);
    EXPECT_EQ(allOld.LeftOut, 2u);
    EXPECT_THAT(allOld.Message.value_or(""), HasSubstr("All 2 events lie before 1583"));
    EXPECT_EQ(ReadText(file), "old");

    t->SetStart(1300.0L);
    t->SetStop(1400.0L);
    std::ostringstream out;
    const TCalendarExport none = ExportCalendar(*t, out);
    EXPECT_EQ(none.Written, 0u);
    EXPECT_EQ(none.Message, "The table holds no events: no calendar file was written.");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3)
        << "only the database, the Delta T file and old.ics";
}

// ---- UIDs ----

TEST_F(CalendarExport, UidsNameTableInstantAndBodiesAndAreUniqueAndStable) {
    auto seasons = Open(5);
    auto pairs = Open(7);
    pairs->SetPairs(TBodyCombinations{1, 45});
    auto oppositions = Open(3);
    oppositions->SetBodies({3, 5, 6});
    EXPECT_EQ(CalendarOfTable(*oppositions).Entries.at(0).Uid,
              "Table_03-JD-2451700-3@corvane-astronomical-tables.invalid");
    EXPECT_EQ(CalendarOfTable(*pairs).Entries.at(0).Uid,
              "Table_07-JD-2459000-0-1@corvane-astronomical-tables.invalid");
    EXPECT_EQ(CalendarOfTable(*seasons).Entries.at(1).Uid,
              "Table_05-JDSummer-2433090.25@corvane-astronomical-tables.invalid");
    for (EventTable* t : {seasons.get(), pairs.get(), oppositions.get()}) {
        const TCalendar first = CalendarOfTable(*t);
        // Another time scale and another Delta T leave the UIDs as they were.
        t->SetUseET(!t->UseET());
        deltaT_->SetUseInternalDeltaTTable(true);
        const TCalendar second = CalendarOfTable(*t);
        deltaT_->SetUseInternalDeltaTTable(false);
        std::set<std::string> unique;
        ASSERT_EQ(first.Entries.size(), second.Entries.size());
        for (std::size_t i = 0; i < first.Entries.size(); ++i) {
            EXPECT_EQ(first.Entries[i].Uid, second.Entries[i].Uid);
            unique.insert(first.Entries[i].Uid);
        }
        EXPECT_EQ(unique.size(), first.Entries.size()) << t->Title();
        EXPECT_GT(unique.size(), 1u);
    }
}

// ---- the file ----

// The physical lines of a file, without their CR LF; fails on a line end that is not CR LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "the file does not end with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The content lines of a file: folds undone, lines joined by "\n".
std::string Unfolded(const std::string& text) {
    std::string unfolded;
    for (const std::string& line : Lines(text)) {
        if (!line.empty() && line[0] == ' ')
            unfolded += line.substr(1);
        else
            unfolded += (unfolded.empty() ? "" : "\n") + line;
    }
    return unfolded;
}

TEST(CalendarFile, LinesAreFoldedAt75OctetsBetweenCharactersAndTextIsEscaped) {
    TCalendar c;
    c.Name = "Phases; of the Moon";
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "a°";  // a cut after 75 octets would fall inside "°"
    c.Entries.push_back({"uid-1@x", JDToCalDate(2451545.0L), "Full Moon, seen; back\\slash",
                         "Longitude: 23° 26'\nLatitude: " + longText});
    std::ostringstream out;
    WriteICalendar(c, 0, out);
    const std::string text = out.str();
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "every line ends with CR LF";
    std::size_t folds = 0;
    for (const std::string& line : Lines(text)) {
        EXPECT_LE(line.size(), 75u) << line;
        if (line.empty()) continue;
        // A continuation starts with one blank and then a whole character, never a UTF-8 tail byte.
        const std::size_t first = line[0] == ' ' ? 1 : 0;
        folds += first;
        if (first < line.size()) {
            EXPECT_NE(static_cast<unsigned char>(line[first]) & 0xC0, 0x80) << line;
        }
    }
    EXPECT_GE(folds, 2u);
    const std::string unfolded = Unfolded(text);
    EXPECT_THAT(unfolded, HasSubstr("\nSUMMARY:Full Moon\\, seen\\; back\\\\slash\n"));
    EXPECT_THAT(unfolded, HasSubstr("\nDESCRIPTION:Longitude: 23° 26'\\nLatitude: " + longText + "\n"));
    EXPECT_THAT(unfolded, HasSubstr("\nX-WR-CALNAME:Phases\\; of the Moon\n"));
    EXPECT_THAT(unfolded, HasSubstr("\nDTSTART:20000101T120000Z\n"));
    EXPECT_THAT(unfolded, HasSubstr("\nDTSTAMP:19700101T000000Z\n"));
    EXPECT_EQ(unfolded.rfind("BEGIN:VCALENDAR\nPRODID:-//Corvane//Corvane Astronomical Tables ", 0), 0u)
        << unfolded;
    EXPECT_THAT(unfolded, HasSubstr("\nVERSION:2.0\n"));
    EXPECT_THAT(unfolded, HasSubstr("\nTRANSP:TRANSPARENT\nEND:VEVENT\nEND:VCALENDAR"));
}

TEST(CalendarFile, DateTimesAreWrittenInUtcWithZ) {
    EXPECT_EQ(ICalendarDateTime(JDToCalDate(2440587.5L + 1700000000.0L / 86400.0L)), "20231114T221320Z");
}

TEST_F(CalendarExport, TwoExportsOfTheSameEventsAreTheSameBytesWithSourceDateEpoch) {
    SourceDateEpoch epoch("1700000000");
    auto t = Open(8);
    ExportCalendar(*t, dir_ / "a.ics");
    ExportCalendar(*t, dir_ / "b.ics");
    const std::string a = ReadText(dir_ / "a.ics");
    EXPECT_EQ(a, ReadText(dir_ / "b.ics"));
    EXPECT_THAT(a, HasSubstr("\r\nDTSTAMP:20231114T221320Z\r\n"));
    EXPECT_EQ(static_cast<std::size_t>(std::count(a.begin(), a.end(), '\n')), Lines(a).size());
}

// ---- through the table window's export ----

TEST_F(CalendarExport, TheWindowsExportWritesTheCalendarAndGivesBackItsFormatsAndTimeScale) {
    auto t = Open(6);
    t->SetStart(1200.0L);
    t->SetUseET(true);
    const std::string angle = t->Cell(0, 4);
    const fs::path file = dir_ / "moon.ics";
    const auto message = ExportTableWindow(*t, formats_, TExportFormat::efIcs, file);
    EXPECT_EQ(message,
              "2 of 6 events lie before 1583 or after 9999, which calendar programs cannot hold in the "
              "Gregorian calendar, and were left out. The calendar file holds the other 4 events.");
    const std::string text = ReadText(file);
    std::size_t events = 0;
    for (std::size_t at = text.find("BEGIN:VEVENT"); at != std::string::npos;
         at = text.find("BEGIN:VEVENT", at + 1))
        ++events;
    EXPECT_EQ(events, 4u);
    // The export writes decimal angles like the other kinds, then the window is as before.
    EXPECT_THAT(Unfolded(text), HasSubstr("\\nLongitude: 110.00\\n"));
    EXPECT_EQ(formats_.AngleFormat, afmSexagesimal);
    EXPECT_TRUE(t->UseET());
    EXPECT_EQ(t->Cell(0, 4), angle);
}

TEST(CalendarFormat, NamedIcsAndNotWrittenFromAGrid) {
    EXPECT_EQ(ExportFormatFromName("ics"), TExportFormat::efIcs);
    EXPECT_EQ(ExportFormatExtension(TExportFormat::efIcs), "ics");
    TGridSnapshot grid;
    grid.Header = {{"A"}};
    std::ostringstream out;
    EXPECT_THROW(ExportGrid(grid, TExportFormat::efIcs, out), Error);
}

}  // namespace
}  // namespace corvane
