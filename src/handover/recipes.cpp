// The hand-over recipes of the ten table windows.
#include "handover/recipes.hpp"

#include <cmath>
#include <numbers>

#include "timecore/ascii_text.hpp"
#include "timecore/body_names.hpp"
#include "timecore/calendar.hpp"
#include "timecore/error.hpp"
#include "timecore/formatting.hpp"
#include "timecore/number_text.hpp"

namespace corvane {
namespace {

constexpr long double kDegToRad = std::numbers::pi_v<long double> / 180.0L;
constexpr int kInferiorLimit = 10000000;  // distances below 1 AU (in 1e-7 AU) are inferior conjunctions

// The instant a window shows for a stored TD instant: UT unless it shows TD, rounded to the hour
// in the planetary windows (its JD_calc).
long double ShownInstant(const EventTable& table, const TDeltaTState& deltaT, long double td) {
    long double jd = table.FUseET() ? td : deltaT.TDToUT(td);
    if (table.Definition().RoundsToHour) jd = std::nearbyintl(jd * 24.0L) / 24.0L;
    return jd;
}

// One row of a table as the recipes read it: stored values by field name, display texts by the
// field of their column.
class TRow {
  public:
    TRow(const EventTable& table, int row) : table_(table), row_(row) {}

    int Index() const { return row_; }
    long double Real(std::string_view field) const {
        return static_cast<long double>(table_.Result().Real(Stored(field), row_));
    }
    long long Int(std::string_view field) const { return table_.Result().Integer(Stored(field), row_); }
    std::string Text(std::string_view field) const {
        return std::string(TrimControlsAndBlanks(table_.Result().Text(Stored(field), row_)));
    }
    // The display text of the column showing `field` ("Date", "Body_calc", ...).
    std::string Cell(std::string_view field) const {
        const TColumnSpec& column = Column(field);
        return table_.Cell(row_, static_cast<int>(&column - table_.Definition().Columns.data()));
    }
    std::string Trimmed(std::string_view field) const {
        return std::string(TrimControlsAndBlanks(Cell(field)));
    }
    // The instant of the column showing `field` as the document writes instants: its stored Julian
    // day in the window's time scale (rounded to the hour where the window rounds), in date and
    // time to the minute, whatever format the grid shows it in. A cell that shows no instant (a
    // station that was not found) gives its own text, which no reader takes for an instant.
    std::string Instant(std::string_view field, const TDeltaTState& deltaT) const {
        const TColumnSpec& column = Column(field);
        const std::string shown =
            table_.Cell(row_, static_cast<int>(&column - table_.Definition().Columns.data()));
        if (TrimControlsAndBlanks(shown).empty()) return shown;
        const long double jd = ShownInstant(
            table_, deltaT, static_cast<long double>(table_.Result().Real(column.Cell.At[0], row_)));
        return FormatJD(FormatDateTime(dtfDateTime, jd, table_.Definition().RoundsToHour) + " ");
    }
    // The body name column is "Body_calc" in some windows and "BodyCalc" in others.
    std::string BodyCalc() const {
        for (const auto& column : table_.Definition().Columns)
            if (column.Field == "Body_calc" || column.Field == "BodyCalc") return Cell(column.Field);
        return {};
    }

  private:
    const TColumnSpec& Column(std::string_view field) const {
        for (const TColumnSpec& column : table_.Definition().Columns)
            if (column.Field == field) return column;
        throw Error("Table " + std::string(table_.Definition().TableName) + " shows no field " +
                    std::string(field));
    }
    int Stored(std::string_view field) const {
        const int index = StoredFieldIndex(table_.Definition(), field);
        if (index < 0)
            throw Error("Table " + std::string(table_.Definition().TableName) + " holds no field " +
                        std::string(field));
        return index;
    }

    const EventTable& table_;
    int row_;
};

// What a window hands over whatever the event: Table 2 of the recipes.
struct TWindowConstants {
    std::int32_t CoordinateCenter;
    std::int32_t ReferenceBody;
    bool Nutation;
    std::vector<std::int32_t> Bodies;
    std::int32_t StarChartCenter;
    std::int32_t PlotBody;
    std::int32_t Steps;
    std::vector<int> Quantities;
};

TWindowConstants WindowConstants(int window, const TRow& row) {
    switch (window) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            const auto body = static_cast<std::int32_t>(row.Int("Body"));
            static constexpr std::int32_t kSteps[5] = {150, 150, 150, 250, 100};
            static const std::vector<int> kQuantities[5] = {
                {14, 15, 44}, {14, 15, 19, 44}, {14, 15, 44}, {14, 16, 44}, {14, 44}};
            const bool aphelia = window == 4;
            return {aphelia ? ccHeliocentric : ccGeocentric,
                    aphelia ? bcMercury : bcSun,
                    window == 1 || window == 2,
                    {body},
                    body,
                    body,
                    kSteps[window],
                    kQuantities[window]};
        }
        case 5:
            return {ccGeocentric, bcSun, true, {bcSun}, bcSun, NoPlotBody, 120, {14, 44}};
        case 6:
            return {ccGeocentric, bcSun, true, {bcMoon}, bcMoon, bcMoon, 200, {14, 17, 18, 35, 44}};
        case 7: {
            const auto body1 = static_cast<std::int32_t>(row.Int("Body1"));
            const auto body2 = static_cast<std::int32_t>(row.Int("Body2"));
            return {ccGeocentric, body2, false, {body1, body2}, body1, body1, 300, {14, 15, 16, 44}};
        }
        default:
            return {ccTopocentric,
                    bcSun,
                    true,
                    {bcMoon, bcSun},
                    window == 8 ? bcSun : bcMoon,
                    bcMoon,
                    300,
                    {12, 13, 14, 15, 44, 45}};
    }
}

// The event of one row as the recipes describe it.
struct TEvent {
    std::string Text;            // description without the date
    std::string DateField;       // display field of the event's instant
    long double Epoch = 0;       // star chart epoch of the selected event
    std::string StepSize;        // selected event
    long double ChartField = 0;  // star chart field of the selected event, degrees
    std::int32_t PlotQty = 0;    // selected event
    std::int32_t PlotUnit = 0;
};

// round(factor * |angle|) with the angle stored in 1e-4 degrees, at least 5; halves go to even.
long double ChartField(long double factor, long long storedAngle) {
    const long double field =
        std::nearbyintl(factor * std::fabs(static_cast<long double>(storedAngle) / 10000.0L));
    return field < 5 ? 5 : field;
}

std::string ByBody(long long body, std::initializer_list<std::pair<int, std::string_view>> steps,
                   std::string_view other) {
    for (const auto& [code, step] : steps)
        if (code == body) return std::string(step);
    return std::string(other);
}

// The instant's date and time with seconds, in the time scale the window shows.
std::string SecondsText(const EventTable& table, const TDeltaTState& deltaT, long double td) {
    const long double jd = table.FUseET() ? td : deltaT.TDToUT(td);
    return FormatCalDateTime(JDToCalDate(jd, 0), cdpDateTime, true);
}

constexpr std::string_view kSeasons[4] = {"Spring equinox", "Summer solstice", "Autumn equinox",
                                          "Winter solstice"};
constexpr std::string_view kSeasonFields[4] = {"JDSpring", "JDSummer", "JDAutumn", "JDWinter"};
constexpr std::string_view kPhases[4] = {"New moon", "Moon at first quarter", "Full moon",
                                         "Moon at last quarter"};

TEvent Event(const EventTable& table, const TDeltaTState& deltaT, const TRow& row, int eventType, int frame) {
    TEvent e;
    const int window = table.Number();
    switch (window) {
        case 0: {
            const long long body = row.Int("Body");
            const std::string name = row.BodyCalc();
            const std::string nearStep = ByBody(body, {{bcMercury, "0:30"}, {bcVenus, "2:00"}}, "");
            const std::string stationStep = ByBody(body, {{bcMercury, "6:00"}, {bcVenus, "12:00"}}, "");
            switch (eventType) {
                case 1:
                    e = {name + (row.Int("r1") <= kInferiorLimit ? " nearest" : " furthest") + " to Earth",
                         "Date1",
                         row.Real("JD1"),
                         nearStep,
                         ChartField(8, row.Int("b1")),
                         qtyR,
                         unAU};
                    break;
                case 2:
                    e = {name + " first station (direct -> retrograde)",
                         "DateS1",
                         row.Real("JDS1"),
                         stationStep,
                         20,
                         qtyAngSep,
                         unDegree};
                    break;
                case 3:
                    e = {name + " second station (retrograde ->direct)",
                         "DateS2",
                         row.Real("JDS2"),
                         stationStep,
                         20,
                         qtyAngSep,
                         unDegree};
                    break;
                default:
                    e = {name + " at " + (row.Int("r") <= kInferiorLimit ? "inferior" : "superior") +
                             " conjunction with the Sun",
                         "Date",
                         row.Real("JD"),
                         nearStep,
                         ChartField(4, row.Int("b")),
                         qtyAngSep,
                         unDegree};
                    break;
            }
            break;
        }
        case 1: {
            e.Text = std::string("Greatest ") + (row.Text("Dir") == "W" ? "western" : "eastern") +
                     " elongation of " + row.BodyCalc();
            e.DateField = "Date";
            e.Epoch = ShownInstant(table, deltaT, row.Real("JD"));
            e.StepSize = ByBody(row.Int("Body"), {{bcMercury, "2:00"}, {bcVenus, "12:00"}}, "");
            e.ChartField = ChartField(2.1L, row.Int("Elongation"));
            e.PlotQty = qtyAngSep;
            e.PlotUnit = unDegree;
            break;
        }
        case 2: {
            const std::string step =
                ByBody(row.Int("Body"),
                       {{bcMars, "2:00"}, {bcJupiter, "4:00"}, {bcSaturn, "8:00"}, {bcUranus, "12:00"}}, "");
            if (eventType == 1) {
                e = {row.BodyCalc() + " furthest to Earth",
                     "Date1",
                     ShownInstant(table, deltaT, row.Real("JD1")),
                     step,
                     15,
                     qtyR,
                     unAU};
            } else {
                e = {row.BodyCalc() + " at conjunction with the Sun",
                     "Date",
                     ShownInstant(table, deltaT, row.Real("JD")),
                     step,
                     ChartField(4, row.Int("b")),
                     qtyAngSep,
                     unDegree};
            }
            break;
        }
        case 3: {
            const long long body = row.Int("Body");
            const std::string step = ByBody(body, {{bcMars, "12:00"}}, "1d");
            const long double field = body == bcMars                                              ? 20.0L
                                      : body == bcJupiter || body == bcSaturn || body == bcUranus ? 10.0L
                                      : body == bcNeptune                                         ? 7.5L
                                                                                                  : 40.0L;
            const std::int32_t positionQty = frame == rfEcliptical ? qtyLon : qtyRA;
            const std::string name = row.BodyCalc();
            switch (eventType) {
                case 1:
                    e = {name + " nearest to Earth", "Date1", row.Real("JD1"), step, field, qtyR, unAU};
                    break;
                case 2:
                    e = {name + " first station (direct -> retrograde)",
                         "DateS1",
                         row.Real("JDS1"),
                         step,
                         field,
                         positionQty,
                         unDegree};
                    break;
                case 3:
                    e = {name + " second station (retrograde -> direct)",
                         "DateS2",
                         row.Real("JDS2"),
                         step,
                         field,
                         positionQty,
                         unDegree};
                    break;
                default:
                    e = {name + " at opposition", "Date", row.Real("JD"), step, field, positionQty, unDegree};
                    break;
            }
            break;
        }
        case 4:
            e = {row.BodyCalc() + " in " + (row.Text("Type") == "A" ? "aphelion" : "perihelion"),
                 "Date",
                 row.Real("JD"),
                 ByBody(row.Int("Body"),
                        {{bcMercury, "0:30:00"},
                         {bcVenus, "1:00"},
                         {bcMars, "4:00"},
                         {bcJupiter, "6:00"},
                         {bcSaturn, "1d"},
                         {bcUranus, "5d"},
                         {bcNeptune, "20d"},
                         {bcEarth, "2:00"}},
                        "1:00"),
                 5,
                 qtyR,
                 unAU};
            break;
        case 5: {
            const int season = eventType >= 0 && eventType < 4 ? eventType : 0;
            e = {std::string(kSeasons[season]) + " in " + row.Cell("Year"),
                 "",
                 DecimalYearToJD(row.Real("Year")),
                 "1:00",
                 5,
                 qtyNone,
                 unNone};
            break;
        }
        case 6: {
            const long long type = row.Int("Type");
            e = {type >= 0 && type < 4 ? std::string(kPhases[type]) : std::string(),
                 "Date",
                 row.Real("JD"),
                 "0:10",
                 30,
                 qtyPhase,
                 unNumeric};
            break;
        }
        case 7: {
            const long long code = row.Int("Body1") * 10 + row.Int("Body2");
            const std::string step = code == 1 || code == 3 || code == 4 || code == 5 ? "4:00"
                                     : code == 13 || code == 14 || code == 15         ? "6:00"
                                     : code == 34 || code == 35                       ? "8:00"
                                     : code == 45                                     ? "12:00"
                                                                                      : "1:00";
            e = {row.Cell("Bodies_calc") + " geocentric conjunction",
                 "Date",
                 row.Real("JD"),
                 step,
                 20,
                 qtyAngSep,
                 unDegree};
            break;
        }
        default:
            e = {"", "Date", row.Real("JD"), "0:00:30", 8, qtyAngSep, unDegree};
            break;
    }
    return e;
}

// The description of an eclipse, lines joined by CR LF.
std::string EclipseDescription(const EventTable& table, const TRow& row) {
    const bool solar = table.Number() == 8;
    std::string text = row.Trimmed("EclType_calc") + (solar ? " solar eclipse (" : " lunar eclipse (") +
                       row.Trimmed("Date") + ")";
    const std::string remark = row.Trimmed("Remark");
    if (!remark.empty()) text += " (" + remark + ")";
    text += "\r\nGamma     = " + row.Trimmed("Gamma_calc");
    if (solar) {
        text += "\r\nMagnitude = " + row.Trimmed("Mag_calc");
        text += "\r\nData from Five Millennium Canon of Solar Eclipses -1999 to +3000";
    } else {
        text += "\r\nMag (pen) = " + row.Trimmed("MagPen_calc");
        text += "\r\nMag (umb) = " + row.Trimmed("MagUmbra_calc");
        text += "\r\nData from Five Millennium Canon of Lunar Eclipses -1999 to +3000";
    }
    return text + "\r\n" + std::string(EclipseCreditLine);
}

// The point of greatest eclipse (solar) or where the Moon stands in the zenith (lunar).
TObserverData EclipseObserver(const EventTable& table, const TRow& row) {
    const bool solar = table.Number() == 8;
    TObserverData observer;
    const std::string longitude = row.Trimmed("Longitude_calc");
    observer.SetPlace(
        row.Trimmed("Latitude_calc") + " / " + longitude +
        (solar ? " (Point of greatest solar eclipse)" : " (Point of greatest lunar eclipse in zenith)"));
    // Solar positions are stored in tenths of a degree, lunar ones in whole degrees.
    const long double latitude = static_cast<long double>(row.Int("Latitude")) / (solar ? 10.0L : 1.0L);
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

// The instant text of one row in a list of all events.
std::string ListInstantText(const EventTable& table, const TDeltaTState& deltaT, const TRow& row,
                            const TEvent& event, int eventType) {
    switch (table.Number()) {
        case 5:
            return SecondsText(table, deltaT,
                               row.Real(kSeasonFields[eventType >= 0 && eventType < 4 ? eventType : 0]));
        case 6:
            return SecondsText(table, deltaT, row.Real("JD"));
        default:
            return row.Instant(event.DateField, deltaT);
    }
}

bool IsOneOf(const std::vector<int>& codes, std::initializer_list<int> allowed) {
    if (codes.size() != 1) return false;
    for (int code : allowed)
        if (codes.front() == code) return true;
    return false;
}

bool CanSendAll(const EventTable& table) {
    const TTableState& s = table.State();
    const int rows = table.RowCount();
    switch (table.Number()) {
        case 0:
            return rows <= 4096 && IsOneOf(s.Bodies.Codes(), {0, 1}) && (s.ConjType == 1 || s.ConjType == 2);
        case 1:
            return rows <= 8192 && IsOneOf(s.Bodies.Codes(), {0, 1}) &&
                   (s.Elongation == 1 || s.Elongation == 2);
        case 2:
        case 3:
            return rows <= 4096 && IsOneOf(s.Bodies.Codes(), {3, 4, 5, 6});
        case 4:
            return rows <= 8192 && IsOneOf(s.Bodies.Codes(), {0, 1, 3, 4, 5, 6, 7, 13}) &&
                   (s.AP == 1 || s.AP == 2);
        case 5:
            return rows <= 4096;
        case 6: {
            std::vector<int> phases = s.Phases.Codes();
            return rows <= 4096 && IsOneOf(phases, {0, 1, 2, 3});
        }
        case 7:
            return rows <= 4096 && IsOneOf(s.Pairs.Codes(), {1, 3, 4, 5, 13, 14, 15, 34, 35, 45});
        default:
            return false;
    }
}

// The event type a grid column presets; empty for a column outside the window's ranges.
std::optional<int> PresetEventType(int window, int column) {
    if (column < 0) return std::nullopt;
    switch (window) {
        case 0:
        case 3:
            if (column < 8) return 0;
            if (column <= 11) return 1;
            if (column <= 15) return 2;
            if (column <= 19) return 3;
            return std::nullopt;
        case 2:
            return column > 6 ? 1 : 0;
        case 5:
            if (column < 3) return 0;
            if (column <= 4) return 1;
            if (column <= 6) return 2;
            if (column <= 8) return 3;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

TSendDialogSetup SendDialogSetup(const EventTable& table, int currentColumn) {
    TSendDialogSetup setup;
    const int window = table.Number();
    if (window >= 8) {
        setup.ReferenceFrame = rfHorizontal;
        return setup;
    }
    setup.CanSendAll = CanSendAll(table);
    setup.EventType = PresetEventType(window, currentColumn);
    if (window == 0 || window == 3 || window == 5 || window == 6) setup.ReferenceFrame = rfEcliptical;
    const TRow row(table, table.CurrentRow());
    switch (window) {
        case 0: {
            setup.Kind = TSendDialogKind::Full;
            // The caption over the second group of columns follows the conjunction kind.
            std::string second;
            for (const THeaderGroup& group : table.HeaderGroups())
                if (group.FirstColumn == 8) second = std::string(group.Caption);
            setup.EventTypeStrings = {"Conjunction", second};
            if (row.Int("r") <= kInferiorLimit) {
                setup.EventTypeStrings.push_back("1st station");
                setup.EventTypeStrings.push_back("2nd station");
            }
            break;
        }
        case 2:
            setup.Kind = TSendDialogKind::Full;
            setup.EventTypeStrings = {"Conjunction", "Furthest to Earth"};
            break;
        case 3: {
            setup.Kind = TSendDialogKind::Full;
            setup.EventTypeStrings = {"Opposition", "Nearest to Earth"};
            const long long body = row.Int("Body");
            if (body >= bcMars && body <= bcSaturn) {
                setup.EventTypeStrings.push_back("1st station");
                setup.EventTypeStrings.push_back("2nd station");
            }
            break;
        }
        case 5:
            setup.Kind = TSendDialogKind::Full;
            setup.EventTypeStrings = {"Spring equ.", "Summer sols.", "Autumn equ.", "Winter sols."};
            break;
        default:
            setup.Kind = TSendDialogKind::Short;
            break;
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
    const int window = table.Number();
    if (table.RowCount() == 0) throw Error("The table holds no events.");
    const TRow current(table, table.CurrentRow());
    const int eventType = choice.EventType < 0 ? 0 : choice.EventType;
    const bool eclipse = window >= 8;
    const bool all = choice.EphemerisType == etAll && !eclipse;

    TZRHandover handover;
    handover.EphemerisType = all ? etAll : etSelected;
    TZRDocumentParameters& p = handover.Parameters;
    const TWindowConstants constants = WindowConstants(window, current);
    p.ReferenceFrame = eclipse ? rfHorizontal : choice.ReferenceFrame;
    p.CoordinateCenter = constants.CoordinateCenter;
    p.Nutation = constants.Nutation;
    for (std::int32_t body : constants.Bodies) p.Bodies.Include(body);
    p.ReferenceBody = constants.ReferenceBody;
    // Label and instants from one source: the scale this window shows, which a document may set
    // apart from the other windows'.
    p.TimeScale = table.FUseET() ? tsTD : tsUT;
    for (int q : constants.Quantities) p.Quantities[static_cast<std::size_t>(q)] = true;
    if (!eclipse) {
        if (p.ReferenceFrame == rfEcliptical) p.Quantities[qtyLon] = p.Quantities[qtyLat] = true;
        if (p.ReferenceFrame == rfEquatorial) p.Quantities[qtyRA] = p.Quantities[qtyDec] = true;
    }
    p.PlotBody = constants.PlotBody;
    p.StarChartCenter = constants.StarChartCenter;
    p.LayoutFileName = "l" + std::to_string(window) + ".lyt";

    const TEvent event = Event(table, deltaT, current, eventType, p.ReferenceFrame);
    if (!all) {
        if (eclipse) {
            p.Description = EclipseDescription(table, current);
            p.Observer = EclipseObserver(table, current);
        } else if (window == 5) {
            p.Description = event.Text;
        } else {
            const std::string date =
                window == 4 ? current.Cell(event.DateField) : current.Trimmed(event.DateField);
            p.Description = event.Text + " (" + date + ")";
        }
        p.JD0 = window == 5
                    ? SecondsText(table, deltaT, current.Real(kSeasonFields[eventType < 4 ? eventType : 0]))
                    : current.Instant(event.DateField, deltaT);
        p.StarChartEpoch = event.Epoch;
        p.StepSize = event.StepSize;
        p.StepsA = p.StepsB = constants.Steps;
        p.StarChartdLatVP = event.ChartField;
        p.PlotQty = event.PlotQty;
        p.PlotUnit = event.PlotUnit;
        return handover;
    }

    auto series = std::make_unique<TTimeSeries>(0);
    series->SetTimeShift(0);
    series->SetTimeScale(p.TimeScale);
    series->SetShowSeconds(window == 5 || window == 6);
    for (int r = 0; r < table.RowCount(); ++r) {
        const TRow row(table, r);
        series->AddAsStr(ListInstantText(table, deltaT, row,
                                         Event(table, deltaT, row, eventType, p.ReferenceFrame), eventType));
    }
    const std::string tail = " (list of " + std::to_string(series->Count()) + " events)";
    p.PlotUnit = unDegree;
    switch (window) {
        case 0:
            p.Description = event.Text + tail;
            p.StarChartdLatVP = current.Int("Body") == bcMercury ? 15 : 25;
            p.PlotQty = eventType == 1 ? qtyR : qtyAngSep;
            break;
        case 1:
            p.Description = event.Text + tail;
            p.StarChartdLatVP = current.Int("Body") == bcVenus ? 90 : 40;
            p.PlotQty = qtyAngSep;
            break;
        case 2:
            p.Description = event.Text + tail;
            p.StarChartdLatVP = 18;
            p.PlotQty = qtyAngSep;
            break;
        case 3: {
            p.Description = event.Text + tail;
            p.StarChartdLatVP = 18;
            p.PlotQty = eventType == 1 ? qtyR : qtyLon;
            const std::vector<int> selected = table.State().Bodies.Codes();
            if (!selected.empty()) p.StarChartCenter = selected.front();
            break;
        }
        case 4:
            p.Description = event.Text + " (" + current.Cell("Date") + ")" + tail;
            p.StarChartdLatVP = 5;
            p.PlotQty = qtyR;
            p.PlotUnit = unAU;
            break;
        case 5: {
            static constexpr std::string_view kPlural[4] = {"Spring equinoxes ", "Summer solstices ",
                                                            "Autumn equinoxes ", "Winter solstices "};
            p.Description = std::string(kPlural[eventType < 4 ? eventType : 0]) +
                            FormatFixed(table.FStart(), 0) + " to " + FormatFixed(table.FStop(), 0);
            p.StarChartEpoch = 2451544.5L;
            p.StarChartdLatVP = 45;
            p.PlotQty = qtyNone;
            p.PlotUnit = unNone;
            break;
        }
        case 6:
            p.Description = event.Text + tail;
            p.StarChartEpoch = 2451544.5L;
            p.StarChartdLatVP = 30;
            p.PlotQty = p.ReferenceFrame == rfEcliptical ? qtyLon : qtyRA;
            break;
        default:
            p.Description = event.Text + tail;
            p.StarChartdLatVP = 20;
            p.PlotQty = qtyAngSep;
            break;
    }
    handover.Series = std::move(series);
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
