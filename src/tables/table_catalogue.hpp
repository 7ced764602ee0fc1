#pragma once

#include <array>
#include <string_view>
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

struct TStoredField {
    std::string_view Name;  // as stored (matched without regard to case)
    TFieldType Type;
};

struct TColumnSpec {
    std::string_view Field;   // display field ("JD_calc", "Date", "dJD")
    std::string_view Header;  // header text (lower row in two-row grids)
    TAlignment Alignment;
    int Width;                       // pixels; 0 = sized to the contents
    std::string_view DisplayFormat;  // "0.00", "#.000", ... or empty
    TColourGroup Colour;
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

struct TReportLayout {
    bool Landscape;
    int MarginLeft, MarginRight, MarginTop, MarginBottom;  // mm, paper A4
    int PrintColumns;                                      // first columns of the grid that the report shows
};

struct TTableSpec {
    int Number;                  // 0 .. 9
    std::string_view TableName;  // "Table_00"
    std::string_view FormName;   // "TForm_00"
    std::string_view Title;      // FTitle
    std::string_view HelpKeyword;
    std::string_view InitialOrder;   // "JD asc", "Year asc"
    std::string_view PositionField;  // field the current row's decimal year comes from: "JD" or "Year"

    std::vector<TStoredField> StoredFields;  // every field the window requires of its table
    std::vector<TColumnSpec> Columns;
    int HeaderRows;                          // 1, or 2 (windows 00, 02, 03)
    std::vector<THeaderGroup> HeaderGroups;  // upper row (two-row grids) or merged cells (01, 07)
    std::vector<THeaderSort> HeaderSorts;    // columns whose header click sorts
    std::vector<TSortChoice> SortChoices;    // sort dialog list; empty: no sort dialog (window 05)
    std::vector<TStatusCaption> StatusCaptions;

    // Selection.
    TSelectionKind Selection;
    std::string_view SelectionDialog;  // "TDataSelectionDlg4", "TTimeRangeDlg", ...
    TBodies ValidBodies;               // bodies the dialog offers (in windows 00 .. 04)
    int BodyCodeLow, BodyCodeHigh;     // codes the statement's body condition takes (-1, -1: none)
    TBodies InitialBodies;
    int InitialKind;  // FConjType 0, FElongation 3, FAP 2; 0 elsewhere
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

    // Printing and export.
    TReportLayout Report;
    int HtmlWidth;  // table width of the HTML export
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
