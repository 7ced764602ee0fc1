#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "handover/ephemeris_writer.hpp"
#include "handover/send_dialog_rules.hpp"
#include "tables/event_table.hpp"

namespace corvane {

// The ten hand-over recipes: how each table window turns its current row, or all its rows, into a
// calculation set-up for the companion program.

// Which dialog a window shows before handing over.
enum class TSendDialogKind { None, Full /* TSendToZRDlg */, Short /* TSendToZRShortDlg */ };

// How a window prepares its dialog for the current row and grid column.
struct TSendDialogSetup {
    TSendDialogKind Kind = TSendDialogKind::None;
    std::vector<std::string> EventTypeStrings;  // Full only
    std::optional<int> EventType;               // preset by the column; empty: the previous one
    std::optional<int> ReferenceFrame;          // preset; empty: the previous one
    bool CanSendAll = false;
};

// What the user chose (windows 08 and 09 choose without a dialog: selected event, frame 2).
struct TSendChoice {
    TEphemerisType EphemerisType = etSelected;
    std::int32_t ReferenceFrame = rfEcliptical;
    int EventType = 0;
};

// The document a recipe describes: the writer parameters and, for all events, the instants.
struct TZRHandover {
    TEphemerisType EphemerisType = etSelected;
    TZRDocumentParameters Parameters;
    std::unique_ptr<TTimeSeries> Series;  // etAll only
};

// The dialog set-up of the table's window for its current row and the grid's current column.
TSendDialogSetup SendDialogSetup(const EventTable& table, int currentColumn);

// Applies a set-up to the dialog state as the window does before showing it: event types and their
// preset, the frame preset, the selected event and whether all events may be sent.
void ApplySendDialogSetup(TSendToZRRules& rules, const TSendDialogSetup& setup);

// The document for the current row (etSelected) or for every row (etAll). The rows are read by
// index, so the table's current row never moves. A row whose instant text cannot be read raises
// "Invalid date/time statement.".
TZRHandover BuildZRHandover(const EventTable& table, const TDeltaTState& deltaT, const TSendChoice& choice);

// Shows the window's dialog for a set-up; the choice, or empty when cancelled.
using TSendDialogCall = std::function<std::optional<TSendChoice>(const TSendDialogSetup&)>;

// The whole hand-over of one table window (actRunInZR): nothing while the companion is unavailable
// or the table is empty; otherwise the dialog (windows 00 .. 07), the recipe and the writer.
// True when a document was written.
bool RunInZR(const EventTable& table, int currentColumn, const THandoverEnvironment& environment,
             const TSendDialogCall& showDialog);

// The credit line that closes the description of an eclipse.
inline constexpr std::string_view EclipseCreditLine =
    "Eclipse predictions after Fred Espenak and Jean Meeus (NASA GSFC), computed for these tables with the "
    "Swiss Ephemeris";

}  // namespace corvane
