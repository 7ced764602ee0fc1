#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "handover/recipes.hpp"
#include "tables/event_table.hpp"
#include "timecore/delta_t.hpp"

namespace corvane {

// What each table window hands over to the companion, as data beside the window's catalogue
// entry: the bodies and quantities of its documents, the events its dialog offers and how each
// event is described, and how a list of all events is written. Columns are named by their display
// field, stored values by their stored field; the few texts that depend on a row's values are
// small functions of the row.

// One row of a table as the recipes read it: stored values by field name, display texts by the
// field of their column.
class TRecipeRow {
  public:
    TRecipeRow(const EventTable& table, int row) : table_(table), row_(row) {}

    const EventTable& Table() const { return table_; }
    long double StoredReal(std::string_view field) const;
    long long StoredInt(std::string_view field) const;
    std::string StoredText(std::string_view field) const;  // without blanks
    // The display text of the column showing `field` ("Date", "Bodies_calc", ...), as the grid
    // shows it, and without its blanks.
    std::string Cell(std::string_view field) const;
    std::string TrimmedCell(std::string_view field) const;
    // The body name as the row's body column shows it.
    std::string Body() const;
    // The stored Julian day (TD) behind the date column showing `field`.
    long double InstantOf(std::string_view field) const;
    // That instant as the window shows it: in its time scale, rounded to the hour where the window
    // rounds (its JD_calc).
    long double ShownInstantOf(std::string_view field) const;
    // The instant of the date column showing `field` as the document writes instants: its stored
    // Julian day in the window's time scale (rounded to the hour where the window rounds), in date
    // and time to the minute, whatever format the grid shows it in. A cell that shows no instant (a
    // station that was not found) gives its own text, which no reader takes for an instant.
    std::string Instant(std::string_view field) const;
    // The instant in the window's time scale as date and time with seconds, never rounded.
    std::string InstantWithSeconds(std::string_view field, const TDeltaTState& deltaT) const;

  private:
    const TColumnSpec& Column(std::string_view field) const;
    int ColumnIndex(std::string_view field) const;
    int Stored(std::string_view field) const;

    const EventTable& table_;
    int row_;
};

// A body a document names: the one a stored field of the row holds, or a fixed one.
struct TRecipeBody {
    std::string_view Field{};  // empty: Code
    std::int32_t Code = 0;
};

// A value chosen by the row's body (or pair) code, with a value for every other code.
template <typename T>
struct TByBody {
    std::vector<std::pair<long long, T>> Values{};
    T Other{};
    T For(long long code) const {
        for (const auto& [c, value] : Values)
            if (c == code) return value;
        return Other;
    }
};

// The star chart's field height of a selected event: a fixed height by body, or one that follows a
// stored angle of the event (round(Factor * |angle|), at least 5 degrees).
struct TChartFieldRule {
    TByBody<long double> Fixed{};
    long double Factor = 0;         // non-zero: from AngleField
    std::string_view AngleField{};  // stored angle in 1e-4 degrees
};

// The plot quantity that stands for the position in the chosen frame: longitude (ecliptical) or
// right ascension (equatorial).
inline constexpr std::int32_t kPositionInFrame = -1;

// The epoch of the star chart for a selected event.
enum class TEpochRule {
    Stored,    // the stored Julian day of the event (TD)
    Shown,     // that instant as the window shows it (UT or TD, rounded where the window rounds)
    RowsYear,  // the row's decimal year (the equinoxes and solstices)
};

using TRowTest = bool (*)(const TRecipeRow&);
using TRowText = std::string (*)(const TRecipeRow&);

// One event of a row that the dialog offers (or the only one a window has).
struct TRecipeEvent {
    // The dialog's item, or a function of the row for an item that follows the row's own event.
    std::string_view Caption{};
    TRowText RowCaption = nullptr;
    // The grid columns whose choice presets this event: from FirstColumn to LastColumn (empty: to
    // the last column), by display field.
    std::string_view FirstColumn{};
    std::string_view LastColumn{};
    TRowTest Offered = nullptr;     // nullptr: every row has the event
    TRowText Text = nullptr;        // the description without the date
    std::string_view ListText{};    // a list's description when it is not Text (the equinoxes' plural)
    std::string_view DateColumn{};  // the date column of its instant
    TEpochRule Epoch = TEpochRule::Stored;
    TByBody<std::string_view> StepSize{};
    TChartFieldRule ChartField{};
    std::int32_t PlotQty = 0;
    std::int32_t PlotUnit = 0;
    std::int32_t ListPlotQty = 0;
};

// How the description of a selected event ends.
enum class TDateNote {
    Trimmed,  // " (date)" with the date text as the grid shows it, without blanks
    AsShown,  // the same with the grid's text as it is (window 04)
    None,     // no date (the equinoxes and solstices name their year)
};

// The description, observer and credit of an eclipse of a canon.
struct TEclipseRecipe {
    std::string_view Noun{};                                             // "solar eclipse"
    std::vector<std::pair<std::string_view, std::string_view>> Lines{};  // caption, display field
    std::string_view Source{};                                           // the canon's line
    double LatitudeUnitsPerDegree{};                                     // stored latitude per degree
    std::string_view PlaceNote{};                                        // after the place's coordinates
};

// How a list of all events is written.
struct TListRecipe {
    int RowLimit = 0;                    // more rows than this are never listed
    std::vector<int> SingleSelection{};  // the selection must hold exactly one of these (empty: any)
    std::vector<int> Kinds{};            // the selection's kind must be one of these (empty: any)
    bool DateInDescription = false;      // the current row's date before the count (window 04)
    bool YearsInDescription = false;     // the event's plural and the years instead of the count
    TByBody<long double> ChartField{};   // star chart field height by the current row's body
    long double Epoch = 0;               // star chart epoch
    std::int32_t PlotUnit = 0;
    bool CentreOnSelectedBody = false;  // the star chart centres the first selected body
    bool Seconds = false;               // instants with seconds
};

struct TRecipe {
    // The row's code that StepSize and the charts' fields are chosen by: a stored field, or two
    // (a pair: first * 10 + second).
    std::string_view BodyField{};
    std::string_view SecondBodyField{};

    std::int32_t CoordinateCenter = 0;
    TRecipeBody ReferenceBody{};
    bool Nutation = false;
    std::vector<TRecipeBody> Bodies{};
    TRecipeBody StarChartCenter{};
    TRecipeBody PlotBody{};
    std::int32_t Steps = 0;
    std::vector<int> Quantities{};
    std::optional<std::int32_t> FixedFrame;  // the eclipses: horizontal, without a dialog

    TSendDialogKind Dialog = TSendDialogKind::None;
    std::optional<std::int32_t> FramePreset;  // empty: the dialog keeps the previous frame
    std::vector<TRecipeEvent> Events{};       // one at least; the dialog's items in order
    TDateNote DateNote = TDateNote::Trimmed;
    bool SelectedSeconds = false;  // the selected event's instant with seconds
    std::optional<TEclipseRecipe> Eclipse{};
    std::optional<TListRecipe> List{};  // empty: a list is never written

    // The row's code for StepSize and the fields.
    long long BodyCode(const TRecipeRow& row) const;
    // The event of an event type; a type beyond the events is the first.
    const TRecipeEvent& Event(int eventType) const;
};

// The recipe of table window `window` (0 .. 9); any other number raises corvane::Error.
const TRecipe& Recipe(int window);

}  // namespace corvane
