#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/selection.hpp"

namespace corvane {

// What the ten table windows (TForm_00 .. TForm_09) keep as data: columns, headers, sort maps,
// status captions, selections and their initial values, report and export settings.

inline constexpr int kTableCount = 10;

enum class TAlignment { Left, Centre, Right };

// Font colour of a column: navy (main group), green (second group), black (stations).
enum class TColourGroup { Navy, Green, Black };

// Type of a stored field as the window reads it.
enum class TFieldType { Real, Integer, Text };

class DataSelectionRules;
// Makes the empty rules of a data selection dialog (NewSelectionRules<...>).
using SelectionRulesFactory = std::unique_ptr<DataSelectionRules> (*)();

struct TStoredField {
    std::string_view Name;  // as stored (matched without regard to case)
    TFieldType Type;
};

// What a cell shows of its row: each kind is one small function of EventTable's cells.
enum class TCellKind {
    Body,                // body name
    BodyPair,            // "Jupiter-Saturn" of two body fields
    Phase,               // name of the Moon's phase
    TransitOccultation,  // "T", "O" or empty, from latitude and distance
    JulianDay,           // shown instant as a Julian day, DisplayFormat's decimals
    Date,                // shown instant as date and time text
    StoredReal,          // real as stored, DisplayFormat's decimals; empty when null
    StoredInteger,       // integer as stored; empty when null
    WholeNumber,         // integer as stored (null reads 0)
    Year,                // decimal year as stored; empty when null
    Text,                // text as stored
    Angle,               // stored angle in the angle format
    AngleOrEmpty,        // the same, empty when null
    FullCircleAngle,     // stored angle that may be negative, shown as 0 .. 360
    Distance,            // stored distance in AU, DisplayFormat's decimals
    Magnitude,           // stored magnitude, DisplayFormat's decimals
    EclipseRatio,        // stored eclipse magnitude or gamma, DisplayFormat's decimals
    StationDate,         // date of a station; empty when none was found (see TStationColumns)
    StationAngle,        // angle at a station; empty when the first station was not found
    ElongationAngle,     // stored full-circle elongation folded to 0 .. 180, whole degrees
    ElongationSide,      // "E" (stored above 180 degrees) or "W"
    SolarEclipseType,    // type text of a solar eclipse code
    SolarEclipseRemark,  // remark text of a solar eclipse code
    LunarEclipseType,
    LunarEclipseRemark,
    GeoLatitude,   // latitude with N/S; Scale stored units per degree
    GeoLongitude,  // longitude (west positive) with W/E, moved to our Delta T; Scale as above
};

// The stored fields a cell reads, by name; the catalogue resolves them to positions in
// StoredFields once, so the order of the fields is written down in one place only.
struct TCellRule {
    TCellKind Kind;
    std::array<std::string_view, 3> Fields{};  // see the kinds: main field first
    double Scale = 1;                          // GeoLatitude, GeoLongitude: stored units per degree
    std::array<int, 3> At{-1, -1, -1};         // positions of Fields (filled in by the catalogue)
};

struct TColumnSpec {
    std::string_view Field;   // display field ("JD_calc", "Date", "dJD")
    std::string_view Header;  // header text (lower row in two-row grids)
    TAlignment Alignment;
    int Width;                       // pixels; 0 = sized to the contents
    std::string_view DisplayFormat;  // "0.00", "#.000", ... or empty
    TColourGroup Colour;
    TCellRule Cell;    // what the cell shows
    int Decimals = 0;  // decimals of DisplayFormat (filled in by the catalogue)
};

// The columns of the stations (windows 00 and 03): shown only while the query can hold stations.
struct TStationColumns {
    int First = -1, Last = -1;  // column range; -1: the window has none
    TBodies Bodies;             // bodies with stations; empty: every body
    int HiddenWithKind = -1;    // kind value (FConjType) whose rows have no stations; -1: none
};

// The upper-row caption of one group that follows the kind of the query (window 00's FConjType).
struct TKindCaption {
    int GroupFirstColumn = -1;                   // -1: no group follows the kind
    std::array<std::string_view, 4> Captions{};  // by kind value (the last: both kinds); others show ""
};

// The time a row is found by: its Julian day (TD), or its year (window 05).
enum class TTimeField { JulianDay, Year };

// How locating a year outside the range moves the range.
enum class TLocateRule {
    CentredCenturies,  // two centuries around the nearest century year
    CenturyOfYear,     // the century that holds the year (window 00)
};

// A cell of the upper header row (two-row grids) or a merged header cell (one-row grids 01, 07).
struct THeaderGroup {
    int FirstColumn;
    int LastColumn;
    std::string_view Caption;  // window 00's second group depends on the conjunction kind (see EventTable)
    bool SpansBothRows;        // "Body" and "T/O" cover both header rows
};

// A header cell whose click sorts by a field.
struct THeaderSort {
    int Column;
    std::string_view Field;
};

// One entry of the sort dialog: caption shown, field the order uses.
struct TSortChoice {
    std::string_view Caption;
    std::string_view Field;
};

// Caption of an order field in status-bar panel 2.
struct TStatusCaption {
    std::string_view Field;
    std::string_view Caption;
};

// Which selection dialog a window opens, and with it which selection fields it keeps.
enum class TSelectionKind {
    TimeRange,       // TTimeRangeDlg (window 05)
    Bodies,          // TDataSelectionDlg1 (02, 03)
    BodiesSide,      // TDataSelectionDlg2 (01): bodies and elongation side
    Phases,          // TDataSelectionDlg3 (06)
    BodiesConjType,  // TDataSelectionDlg4 (00): bodies and conjunction kind
    BodiesAP,        // TDataSelectionDlg5 (04): bodies and aphelia/perihelia
    Pairs,           // TDataSelectionDlg6 (07)
    SolarEclipses,   // TDataSelectionDlg8 (08)
    LunarEclipses,   // TDataSelectionDlg9 (09)
};

// When the largest span of the selection dialog applies.
enum class TSpanRule {
    Always,           // FMaxTimeRange always applies
    OnlyWithMercury,  // only when Mercury is among the selected bodies
    ByPairs,          // window 07: 2000 with a Mercury pair, else 3000 with a Venus pair, else 6000
};

// How a chart reads a quantity from a row.
enum class TChartValue {
    Stored,     // the stored value behind the column's cell, in the unit the cell shows
    DayOfYear,  // the column's instant as the day of the year of its date (1.0 = 1 January 0h)
    Duration,   // a stored duration text ("01h02m03s", "04m12s") in minutes
    Seconds,    // a stored field without a column (the canon's Delta T), in seconds
};

// A column (or stored field) that holds a quantity a chart can show against time.
struct TChartQuantity {
    std::string_view Caption;  // the chart window's list and the vertical axis
    std::string_view Unit;     // "AU", "deg", "min", ...; empty for plain numbers
    int Column;                // the grid column it reads; -1: Field instead
    TChartValue Value = TChartValue::Stored;
    std::string_view Field{};  // TChartValue::Seconds: the stored field
    int At = -1;               // position of Field (filled in by the catalogue)
};

struct TReportLayout {
    bool Landscape;
    int MarginLeft, MarginRight, MarginTop, MarginBottom;  // mm, paper A4
    int PrintColumns;                                      // first columns of the grid that the report shows
    // The column repeated beside the first on every band of a report wider than the page, so that
    // each row stays identifiable (the date column; -1: the first column alone). It lies before any
    // column a table can hide.
    int KeyColumn;
    bool OpenHtmlAfterExport = false;  // the preview's HTML export opens the page in the browser
};

// One calendar event of a row (the iCalendar export): the column whose instant it is and the
// event's title. Most tables have one event per row; the equinoxes and solstices have four.
struct TCalendarEvent {
    std::string_view InstantColumn;  // display field of a date column ("Date", "DateSpring")
    // The title, from the row's cells: "{Field}" is the trimmed text of the column with that display
    // field, "{Field|A=aphelion|P=perihelion}" the word its text stands for (the text itself when
    // none fits), "{Field<1?inferior:superior}" the first word when the number it shows is below
    // the bound, else the second. The first letter is written in upper case. Empty: the instant
    // column's header.
    std::string_view Summary;
};

struct TTableSpec {
    int Number;                  // 0 .. 9
    std::string_view TableName;  // "Table_00"
    std::string_view FormName;   // "TForm_00"
    std::string_view Title;      // FTitle
    std::string_view HelpKeyword;
    std::string_view InitialOrder;   // "JD asc", "Year asc"
    std::string_view PositionField;  // field the current row's decimal year comes from: "JD" or "Year"
    TTimeField TimeField;            // what PositionField holds; the range condition compares it
    TLocateRule LocateRule;
    bool HeaderClickTogglesOrder;  // a sorting header click only toggles the direction (window 05)

    std::vector<TStoredField> StoredFields;  // every field the window requires of its table
    std::vector<TColumnSpec> Columns;
    int HeaderRows;                          // 1, or 2 (windows 00, 02, 03)
    std::vector<THeaderGroup> HeaderGroups;  // upper row (two-row grids) or merged cells (01, 07)
    std::vector<THeaderSort> HeaderSorts;    // columns whose header click sorts
    std::vector<TSortChoice> SortChoices;    // sort dialog list; empty: no sort dialog (window 05)
    std::vector<TStatusCaption> StatusCaptions;
    TKindCaption KindCaption;
    TStationColumns Stations;

    // Selection.
    TSelectionKind Selection;
    // The rules of the window's data selection dialog; nullptr: the time-range dialog (window 05).
    SelectionRulesFactory SelectionRules = nullptr;
    TBodies ValidBodies;            // bodies the dialog offers (in windows 00 .. 04)
    int BodyCodeLow, BodyCodeHigh;  // codes the statement's body condition takes (-1, -1: none)
    TBodies InitialBodies;
    int InitialKind;  // FConjType 0, FElongation 3, FAP 2; 0 elsewhere
    // Statement condition of each kind value (FConjType, FElongation, FAP); empty: none.
    std::array<std::string, 3> KindConditions;
    TPhases InitialPhases;
    TBodyCombinations InitialPairs;
    TEclTypes InitialEclTypes;
    int InitialSaros;
    std::vector<TEclTypeItems> EclTypeItems;  // eclipse types the window offers, in dialog order
    double MaxTimeRange;                      // largest span in years
    TSpanRule SpanRule;

    // Instants: rounded to the whole hour with the "12h" text (00-04, 07); full text otherwise.
    bool RoundsToHour;
    // Windows 08 and 09 always show the date-and-time text, whatever the date/time format.
    bool AlwaysDateTime;

    // Frame details.
    std::array<int, 5> StatusPanelWidths;
    bool StatusPanelsCentred;            // first four panels centred (not in window 01)
    std::string_view SortActionCaption;  // "Sort table", "Sort table..." or empty (window 05)
    std::string_view DataSelectionCaption;
    std::string_view DataSelectionHint;

    // Charts: the quantities, the column whose text names a row's series (body, pair, phase,
    // eclipse type; -1: one series per quantity) and the column of the row's instant (-1: each
    // quantity's own column, window 05).
    std::vector<TChartQuantity> ChartQuantities;
    int ChartSeriesColumn = -1;
    // A second column that splits each series by its code (window 04: aphelia and perihelia of a
    // body are two lines), with the word for each code that the series names end with in
    // parentheses; Column -1: no split.
    struct TChartSplit {
        int Column = -1;
        std::vector<std::pair<std::string_view, std::string_view>> Names;  // code text, word
    } ChartSplit;
    int ChartInstantColumn = -1;

    // Printing and export.
    TReportLayout Report;
    int HtmlWidth;                               // table width of the HTML export
    std::vector<TCalendarEvent> CalendarEvents;  // the events of one row, in column order
};

// The catalogue entry of table `number` (0 .. 9); any other number raises corvane::Error.
const TTableSpec& TableSpec(int number);

// Position of a stored field in StoredFields (and so in a result of the table), matched without
// regard to case; -1 when the table has no such field.
int StoredFieldIndex(const TTableSpec& definition, std::string_view name);

// The header-click field of a column, or empty when the column does not sort.
std::string_view HeaderSortField(const TTableSpec& definition, int column);

// The status-bar caption of an order field (matched exactly), or empty.
std::string_view StatusCaption(const TTableSpec& definition, std::string_view field);

// True when `order` is one of the table's sortable fields, one blank and "asc" or "desc".
// Only such texts reach a statement; anything else falls back to the initial order.
bool IsSafeOrder(const TTableSpec& definition, std::string_view order);

// The largest span of the selection dialog for this selection (TSpanRule applied); 0 when no span applies.
double LargestSpan(const TTableSpec& definition, const TBodies& bodies, const TBodyCombinations& pairs);

}  // namespace corvane
