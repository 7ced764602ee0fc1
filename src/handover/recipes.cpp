// The hand-over recipes of the ten table windows.
#include "handover/recipes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "handover/recipe_catalogue.hpp"

#include "timecore/ascii_text.hpp"
#include "timecore/calendar.hpp"
#include "timecore/error.hpp"
#include "timecore/formatting.hpp"
#include "timecore/number_text.hpp"
#include "timecore/stored_scalings.hpp"

namespace corvane {
namespace {

constexpr long double kDegToRad = std::numbers::pi_v<long double> / 180.0L;

// round(factor * |angle|) with the angle stored in 1e-4 degrees, at least 5; halves go to even.
long double ChartFieldOfAngle(long double factor, long long storedAngle) {
    const long double field =
        std::nearbyintl(factor * std::fabs(static_cast<long double>(storedAngle) / kStoredAngleScale));
    return field < 5 ? 5 : field;
}

std::int32_t BodyOf(const TRecipeBody& body, const TRecipeRow& row) {
    return body.Field.empty() ? body.Code : static_cast<std::int32_t>(row.StoredInt(body.Field));
}

// The instant of an event as the document writes it.
std::string InstantText(const TRecipeRow& row, const TRecipeEvent& event, const TDeltaTState& deltaT,
                        bool seconds) {
    return seconds ? row.InstantWithSeconds(event.DateColumn, deltaT) : row.Instant(event.DateColumn);
}

std::int32_t PlotQuantity(std::int32_t quantity, std::int32_t frame) {
    if (quantity != kPositionInFrame) return quantity;
    return frame == rfEcliptical ? qtyLon : qtyRA;
}

// The description of an eclipse, lines joined by CR LF.
std::string EclipseDescription(const TEclipseRecipe& eclipse, const TRecipeRow& row) {
    std::string text = row.TrimmedCell("EclType_calc") + " " + std::string(eclipse.Noun) + " (" +
                       row.TrimmedCell("Date") + ")";
    const std::string remark = row.TrimmedCell("Remark");
    if (!remark.empty()) text += " (" + remark + ")";
    for (const auto& [caption, field] : eclipse.Lines)
        text += "\r\n" + std::string(caption) + row.TrimmedCell(field);
    return text + "\r\n" + std::string(eclipse.Source) + "\r\n" + std::string(EclipseCreditLine);
}

// The point of greatest eclipse (solar) or where the Moon stands in the zenith (lunar).
TObserverData EclipseObserver(const TEclipseRecipe& eclipse, const TRecipeRow& row) {
    TObserverData observer;
    const std::string longitude = row.TrimmedCell("Longitude_calc");
    observer.SetPlace(row.TrimmedCell("Latitude_calc") + " / " + longitude + std::string(eclipse.PlaceNote));
    const long double latitude = static_cast<long double>(row.StoredInt("Latitude")) /
                                 static_cast<long double>(eclipse.LatitudeUnitsPerDegree);
    observer.SetGeoLatitude(latitude * kDegToRad);
    long double west = 0;
    if (!longitude.empty() &&
        ParseNumber(TrimControlsAndBlanks(std::string_view(longitude).substr(0, longitude.size() - 1)),
                    west)) {
        if (longitude.back() == 'E') west = -west;
    }
    observer.SetGeoLongitude(west * kDegToRad);
    observer.SetGeoElevation(0);
    observer.SetTemperature(20);
    observer.SetPressure(1010);
    observer.SetStdTimeZone(0);
    observer.SetDSTs("");
    return observer;
}

bool IsOneOf(int value, const std::vector<int>& allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The codes of the selection a list must name exactly one of: bodies, phases or pairs.
std::vector<int> SelectedCodes(const EventTable& table) {
    const TTableState& s = table.State();
    switch (table.Definition().Selection) {
        case TSelectionKind::Phases:
            return s.Phases.Codes();
        case TSelectionKind::Pairs:
            return s.Pairs.Codes();
        case TSelectionKind::TimeRange:
        case TSelectionKind::SolarEclipses:
        case TSelectionKind::LunarEclipses:
            return {};
        default:
            return s.Bodies.Codes();
    }
}

bool CanSendAll(const EventTable& table, const TRecipe& recipe) {
    if (!recipe.List) return false;
    const TListRecipe& list = *recipe.List;
    if (table.RowCount() > list.RowLimit) return false;
    if (!list.SingleSelection.empty()) {
        const std::vector<int> codes = SelectedCodes(table);
        if (codes.size() != 1 || !IsOneOf(codes.front(), list.SingleSelection)) return false;
    }
    if (!list.Kinds.empty()) {
        const int* kind = SelectionKindValue(table.State(), table.Definition().Selection);
        if (kind == nullptr || !IsOneOf(*kind, list.Kinds)) return false;
    }
    return true;
}

int ColumnOf(const TTableSpec& definition, std::string_view field) {
    for (std::size_t c = 0; c < definition.Columns.size(); ++c)
        if (definition.Columns[c].Field == field) return static_cast<int>(c);
    throw Error("Table " + std::string(definition.TableName) + " shows no field " + std::string(field));
}

// The event type a grid column presets; empty for a column outside the events' columns.
std::optional<int> PresetEventType(const TTableSpec& definition, const TRecipe& recipe, int column) {
    if (column < 0 || recipe.Dialog != TSendDialogKind::Full) return std::nullopt;
    for (std::size_t type = 0; type < recipe.Events.size(); ++type) {
        const TRecipeEvent& event = recipe.Events[type];
        const bool toTheEnd = event.LastColumn.empty();
        if (column >= ColumnOf(definition, event.FirstColumn) &&
            (toTheEnd || column <= ColumnOf(definition, event.LastColumn)))
            return static_cast<int>(type);
    }
    return std::nullopt;
}

// The parameters every document of the window shares for its current row.
void SetWindowParameters(TZRDocumentParameters& p, const EventTable& table, const TRecipe& recipe,
                         const TRecipeRow& row, std::int32_t frame) {
    p.ReferenceFrame = recipe.FixedFrame ? *recipe.FixedFrame : frame;
    p.CoordinateCenter = recipe.CoordinateCenter;
    p.Nutation = recipe.Nutation;
    for (const TRecipeBody& body : recipe.Bodies) p.Bodies.Include(BodyOf(body, row));
    p.ReferenceBody = BodyOf(recipe.ReferenceBody, row);
    // Label and instants from one source: the scale this window shows, which a document may set
    // apart from the other windows'.
    p.TimeScale = table.UseET() ? tsTD : tsUT;
    for (int q : recipe.Quantities) p.Quantities[static_cast<std::size_t>(q)] = true;
    if (!recipe.FixedFrame) {
        if (p.ReferenceFrame == rfEcliptical) p.Quantities[qtyLon] = p.Quantities[qtyLat] = true;
        if (p.ReferenceFrame == rfEquatorial) p.Quantities[qtyRA] = p.Quantities[qtyDec] = true;
    }
    p.PlotBody = BodyOf(recipe.PlotBody, row);
    p.StarChartCenter = BodyOf(recipe.StarChartCenter, row);
    p.LayoutFileName = "l" + std::to_string(table.Number()) + ".lyt";
}

// The selected event of the current row.
void SetSelectedEvent(TZRDocumentParameters& p, const TRecipe& recipe, const TRecipeEvent& event,
                      const TRecipeRow& row, const TDeltaTState& deltaT) {
    if (recipe.Eclipse) {
        p.Description = EclipseDescription(*recipe.Eclipse, row);
        p.Observer = EclipseObserver(*recipe.Eclipse, row);
    } else {
        p.Description = event.Text(row);
        if (recipe.DateNote != TDateNote::None)
            p.Description += " (" +
                             (recipe.DateNote == TDateNote::AsShown ? row.Cell(event.DateColumn)
                                                                    : row.TrimmedCell(event.DateColumn)) +
                             ")";
    }
    p.JD0 = InstantText(row, event, deltaT, recipe.SelectedSeconds);
    switch (event.Epoch) {
        case TEpochRule::Stored:
            p.StarChartEpoch = row.InstantOf(event.DateColumn);
            break;
        case TEpochRule::Shown:
            p.StarChartEpoch = row.ShownInstantOf(event.DateColumn);
            break;
        case TEpochRule::RowsYear:
            p.StarChartEpoch = DecimalYearToJD(row.StoredReal("Year"));
            break;
    }
    const long long body = recipe.BodyCode(row);
    p.StepSize = std::string(event.StepSize.For(body));
    p.StepsA = p.StepsB = recipe.Steps;
    const TChartFieldRule& field = event.ChartField;
    p.StarChartdLatVP = field.Factor != 0 ? ChartFieldOfAngle(field.Factor, row.StoredInt(field.AngleField))
                                          : field.Fixed.For(body);
    p.PlotQty = PlotQuantity(event.PlotQty, p.ReferenceFrame);
    p.PlotUnit = event.PlotUnit;
}

// Every event of the table of one type, in the table's order; the current row gives the words.
std::unique_ptr<TTimeSeries> SetEventList(TZRDocumentParameters& p, const TRecipe& recipe,
                                          const TRecipeEvent& event, const TRecipeRow& current,
                                          const TDeltaTState& deltaT) {
    const EventTable& table = current.Table();
    const TListRecipe& list = *recipe.List;
    auto series = std::make_unique<TTimeSeries>(0);
    series->SetTimeShift(0);
    series->SetTimeScale(p.TimeScale);
    series->SetShowSeconds(list.Seconds);
    for (int r = 0; r < table.RowCount(); ++r)
        series->AddAsStr(InstantText(TRecipeRow(table, r), event, deltaT, list.Seconds));
    if (list.YearsInDescription) {
        p.Description = std::string(event.ListText) + FormatFixed(table.Start(), 0) + " to " +
                        FormatFixed(table.Stop(), 0);
    } else {
        p.Description = event.Text(current);
        if (list.DateInDescription) p.Description += " (" + current.Cell(event.DateColumn) + ")";
        p.Description += " (list of " + std::to_string(series->Count()) + " events)";
    }
    p.StarChartEpoch = list.Epoch;
    p.StarChartdLatVP = list.ChartField.For(recipe.BodyCode(current));
    p.PlotQty = PlotQuantity(event.ListPlotQty, p.ReferenceFrame);
    p.PlotUnit = list.PlotUnit;
    if (list.CentreOnSelectedBody) {
        const std::vector<int> selected = table.State().Bodies.Codes();
        if (!selected.empty()) p.StarChartCenter = selected.front();
    }
    return series;
}

}  // namespace

TSendDialogSetup SendDialogSetup(const EventTable& table, int currentColumn) {
    const TRecipe& recipe = Recipe(table.Number());
    TSendDialogSetup setup;
    setup.Kind = recipe.Dialog;
    setup.ReferenceFrame = recipe.FixedFrame ? recipe.FixedFrame : recipe.FramePreset;
    setup.CanSendAll = CanSendAll(table, recipe);
    setup.EventType = PresetEventType(table.Definition(), recipe, currentColumn);
    if (recipe.Dialog == TSendDialogKind::Full) {
        const TRecipeRow row(table, table.CurrentRow());
        for (const TRecipeEvent& event : recipe.Events)
            if (event.Offered == nullptr || event.Offered(row))
                setup.EventTypeStrings.push_back(event.RowCaption ? event.RowCaption(row)
                                                                  : std::string(event.Caption));
    }
    return setup;
}

void ApplySendDialogSetup(TSendToZRRules& rules, const TSendDialogSetup& setup) {
    if (setup.Kind == TSendDialogKind::Full) {
        rules.SetEventTypeStrings(setup.EventTypeStrings);
        if (setup.EventType) rules.SetEventType(*setup.EventType);
    }
    if (setup.ReferenceFrame) rules.SetReferenceFrame(*setup.ReferenceFrame);
    rules.SetEphemerisType(etSelected);
    rules.SetCanSendAll(setup.CanSendAll);
}

TZRHandover BuildZRHandover(const EventTable& table, const TDeltaTState& deltaT, const TSendChoice& choice) {
    if (table.RowCount() == 0) throw Error("The table holds no events.");
    const TRecipe& recipe = Recipe(table.Number());
    const TRecipeRow current(table, table.CurrentRow());
    const TRecipeEvent& event = recipe.Event(choice.EventType);

    TZRHandover handover;
    handover.EphemerisType = choice.EphemerisType == etAll && recipe.List ? etAll : etSelected;
    TZRDocumentParameters& p = handover.Parameters;
    SetWindowParameters(p, table, recipe, current, choice.ReferenceFrame);
    if (handover.EphemerisType == etAll) {
        handover.Series = SetEventList(p, recipe, event, current, deltaT);
    } else {
        SetSelectedEvent(p, recipe, event, current, deltaT);
    }
    return handover;
}

bool RunInZR(const EventTable& table, int currentColumn, const THandoverEnvironment& environment,
             const TSendDialogCall& showDialog) {
    if (!environment.Paths.ZRAvailable || table.RowCount() == 0) return false;
    const TSendDialogSetup setup = SendDialogSetup(table, currentColumn);
    TSendChoice choice{etSelected, rfHorizontal, 0};
    if (setup.Kind != TSendDialogKind::None) {
        const std::optional<TSendChoice> chosen = showDialog(setup);
        if (!chosen) return false;
        choice = *chosen;
    }
    const TZRHandover handover = BuildZRHandover(table, environment.DeltaT, choice);
    if (handover.EphemerisType == etAll) {
        WriteZRTmpFile_2(environment, handover.Parameters, *handover.Series);
    } else {
        WriteZRTmpFile_1(environment, handover.Parameters);
    }
    return true;
}

}  // namespace corvane
