// The hand-over recipes of the ten table windows, one entry per window.
#include "handover/recipe_catalogue.hpp"

#include <array>
#include <cmath>

#include "handover/ephemeris_writer.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/body_names.hpp"
#include "timecore/calendar.hpp"
#include "timecore/error.hpp"
#include "timecore/formatting.hpp"
#include "timecore/stored_scalings.hpp"

namespace corvane {

// ---- the row ----

const TColumnSpec& TRecipeRow::Column(std::string_view field) const {
    return table_.Definition().Columns[static_cast<std::size_t>(ColumnIndex(field))];
}

int TRecipeRow::ColumnIndex(std::string_view field) const {
    const auto& columns = table_.Definition().Columns;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].Field == field) return static_cast<int>(c);
    throw Error("Table " + std::string(table_.Definition().TableName) + " shows no field " +
                std::string(field));
}

int TRecipeRow::Stored(std::string_view field) const {
    const int index = StoredFieldIndex(table_.Definition(), field);
    if (index < 0)
        throw Error("Table " + std::string(table_.Definition().TableName) + " holds no field " +
                    std::string(field));
    return index;
}

long double TRecipeRow::StoredReal(std::string_view field) const {
    return static_cast<long double>(table_.Result().Real(Stored(field), row_));
}

long long TRecipeRow::StoredInt(std::string_view field) const {
    return table_.Result().Integer(Stored(field), row_);
}

std::string TRecipeRow::StoredText(std::string_view field) const {
    return std::string(TrimControlsAndBlanks(table_.Result().Text(Stored(field), row_)));
}

std::string TRecipeRow::Cell(std::string_view field) const {
    return table_.Cell(row_, ColumnIndex(field));
}

std::string TRecipeRow::TrimmedCell(std::string_view field) const {
    return std::string(TrimControlsAndBlanks(Cell(field)));
}

std::string TRecipeRow::Body() const {
    for (const TColumnSpec& column : table_.Definition().Columns)
        if (column.Cell.Kind == TCellKind::Body) return Cell(column.Field);
    return {};
}

long double TRecipeRow::InstantOf(std::string_view field) const {
    return static_cast<long double>(table_.Result().Real(Column(field).Cell.At[0], row_));
}

long double TRecipeRow::ShownInstantOf(std::string_view field) const {
    return table_.ShownInstant(Column(field).Cell.At[0], row_);
}

std::string TRecipeRow::Instant(std::string_view field) const {
    const std::string shown = Cell(field);
    if (TrimControlsAndBlanks(shown).empty()) return shown;
    return FormatJD(FormatDateTime(dtfDateTime, ShownInstantOf(field), table_.Definition().RoundsToHour) +
                    " ");
}

std::string TRecipeRow::InstantWithSeconds(std::string_view field, const TDeltaTState& deltaT) const {
    const long double td = InstantOf(field);
    const long double jd = table_.UseET() ? td : deltaT.TDToUT(td);
    return FormatCalDateTime(JDToCalDate(jd, 0), cdpDateTime, true);
}

// ---- the recipe ----

long long TRecipe::BodyCode(const TRecipeRow& row) const {
    if (BodyField.empty()) return 0;
    const long long first = row.StoredInt(BodyField);
    return SecondBodyField.empty() ? first : first * 10 + row.StoredInt(SecondBodyField);
}

const TRecipeEvent& TRecipe::Event(int eventType) const {
    return eventType >= 0 && static_cast<std::size_t>(eventType) < Events.size()
               ? Events[static_cast<std::size_t>(eventType)]
               : Events.front();
}

namespace {

constexpr TRecipeBody kRowsBody{"Body"};
constexpr TRecipeBody Fixed(std::int32_t code) {
    return {{}, code};
}

// An inferior conjunction lies nearer than the Sun (distances stored in 1e-7 AU).
bool Nearer(const TRecipeRow& row, std::string_view distance) {
    return row.StoredInt(distance) <= static_cast<long long>(kStoredDistanceScale);
}
bool Inferior(const TRecipeRow& row) {
    return Nearer(row, "r");
}
// The bodies whose stations the window shows.
bool HasStations(const TRecipeRow& row) {
    return row.Table().Definition().Stations.Bodies.Contains(static_cast<int>(row.StoredInt("Body")));
}

TChartFieldRule FieldOf(long double factor, std::string_view angle) {
    return {{}, factor, angle};
}
TChartFieldRule FieldOf(long double degrees) {
    return {{{}, degrees}};
}

// A window of one body per row: the row's body is the document's body, the star chart's centre and
// the plotted body.
TRecipe BodyPerRow(std::int32_t centre, std::int32_t referenceBody, bool nutation, std::int32_t steps,
                   std::vector<int> quantities) {
    TRecipe r;
    r.BodyField = "Body";
    r.CoordinateCenter = centre;
    r.ReferenceBody = Fixed(referenceBody);
    r.Nutation = nutation;
    r.Bodies = {kRowsBody};
    r.StarChartCenter = r.PlotBody = kRowsBody;
    r.Steps = steps;
    r.Quantities = std::move(quantities);
    return r;
}

// The two stations that frame a conjunction or an opposition, in the columns from DateS1 and from
// DateS2, offered for the rows where `offered` holds; the texts tell the direction of the turn.
void AddStations(TRecipe& r, TRowTest offered, std::array<TRowText, 2> texts,
                 const TByBody<std::string_view>& steps, const TChartFieldRule& field, std::int32_t plotQty,
                 std::int32_t listPlotQty) {
    static constexpr std::array<std::array<std::string_view, 3>, 2> kColumns{
        {{"1st station", "DateS1", "bS1_calc"}, {"2nd station", "DateS2", "bS2_calc"}}};
    for (std::size_t n = 0; n < 2; ++n)
        r.Events.push_back({.Caption = kColumns[n][0],
                            .FirstColumn = kColumns[n][1],
                            .LastColumn = kColumns[n][2],
                            .Offered = offered,
                            .Text = texts[n],
                            .DateColumn = kColumns[n][1],
                            .StepSize = steps,
                            .ChartField = field,
                            .PlotQty = plotQty,
                            .PlotUnit = unDegree,
                            .ListPlotQty = listPlotQty});
}

// Conjunctions of Mercury and Venus with the Sun.
TRecipe MakeRecipe00() {
    const TByBody<std::string_view> nearSteps{{{bcMercury, "0:30"}, {bcVenus, "2:00"}}, ""};
    const TByBody<std::string_view> stationSteps{{{bcMercury, "6:00"}, {bcVenus, "12:00"}}, ""};
    TRecipe r = BodyPerRow(ccGeocentric, bcSun, false, 150, {qtyR, qtyAngSep, qtyJulianDay});
    r.Dialog = TSendDialogKind::Full;
    r.FramePreset = rfEcliptical;
    r.Events = {
        {.Caption = "Conjunction",
         .FirstColumn = "Body_calc",
         .LastColumn = "r_calc",
         .Text =
             [](const TRecipeRow& row) {
                 return row.Body() + " at " + (Inferior(row) ? "inferior" : "superior") +
                        " conjunction with the Sun";
             },
         .DateColumn = "Date",
         .StepSize = nearSteps,
         .ChartField = FieldOf(4, "b"),
         .PlotQty = qtyAngSep,
         .PlotUnit = unDegree,
         .ListPlotQty = qtyAngSep},
        // An inferior conjunction is followed by the nearest passage, a superior one by the
        // furthest, as the grid's group over these columns says once the kind is chosen.
        {.RowCaption =
             [](const TRecipeRow& row) {
                 return std::string(Nearer(row, "r1") ? "Nearest to Earth" : "Furthest to Earth");
             },
         .FirstColumn = "Date1",
         .LastColumn = "r1_calc",
         .Text =
             [](const TRecipeRow& row) {
                 return row.Body() + (Nearer(row, "r1") ? " nearest" : " furthest") + " to Earth";
             },
         .DateColumn = "Date1",
         .StepSize = nearSteps,
         .ChartField = FieldOf(8, "b1"),
         .PlotQty = qtyR,
         .PlotUnit = unAU,
         .ListPlotQty = qtyR},
    };
    AddStations(r, Inferior,
                {[](const TRecipeRow& row) { return row.Body() + " first station (direct -> retrograde)"; },
                 [](const TRecipeRow& row) { return row.Body() + " second station (retrograde ->direct)"; }},
                stationSteps, FieldOf(20), qtyAngSep, qtyAngSep);
    r.List = TListRecipe{.RowLimit = 4096,
                         .SingleSelection = {bcMercury, bcVenus},
                         .Kinds = {1, 2},
                         .ChartField = {{{bcMercury, 15}}, 25},
                         .PlotUnit = unDegree};
    return r;
}

// Greatest elongations of Mercury and Venus.
TRecipe MakeRecipe01() {
    TRecipe r = BodyPerRow(ccGeocentric, bcSun, true, 150, {qtyR, qtyAngSep, qtyElong, qtyJulianDay});
    r.Dialog = TSendDialogKind::Short;
    r.Events = {{.Text =
                     [](const TRecipeRow& row) {
                         return std::string("Greatest ") +
                                (row.StoredText("Dir") == "W" ? "western" : "eastern") + " elongation of " +
                                row.Body();
                     },
                 .DateColumn = "Date",
                 .Epoch = TEpochRule::Shown,
                 .StepSize = {{{bcMercury, "2:00"}, {bcVenus, "12:00"}}, ""},
                 .ChartField = FieldOf(2.1L, "Elongation"),
                 .PlotQty = qtyAngSep,
                 .PlotUnit = unDegree,
                 .ListPlotQty = qtyAngSep}};
    r.List = TListRecipe{.RowLimit = 8192,
                         .SingleSelection = {bcMercury, bcVenus},
                         .Kinds = {1, 2},
                         .ChartField = {{{bcVenus, 90}}, 40},
                         .PlotUnit = unDegree};
    return r;
}

// Conjunctions of the superior planets with the Sun.
TRecipe MakeRecipe02() {
    const TByBody<std::string_view> steps{
        {{bcMars, "2:00"}, {bcJupiter, "4:00"}, {bcSaturn, "8:00"}, {bcUranus, "12:00"}}, ""};
    TRecipe r = BodyPerRow(ccGeocentric, bcSun, true, 150, {qtyR, qtyAngSep, qtyJulianDay});
    r.Dialog = TSendDialogKind::Full;
    r.Events = {
        {.Caption = "Conjunction",
         .FirstColumn = "Body_calc",
         .LastColumn = "r_calc",
         .Text = [](const TRecipeRow& row) { return row.Body() + " at conjunction with the Sun"; },
         .DateColumn = "Date",
         .Epoch = TEpochRule::Shown,
         .StepSize = steps,
         .ChartField = FieldOf(4, "b"),
         .PlotQty = qtyAngSep,
         .PlotUnit = unDegree,
         .ListPlotQty = qtyAngSep},
        {.Caption = "Furthest to Earth",
         .FirstColumn = "Date1",
         .Text = [](const TRecipeRow& row) { return row.Body() + " furthest to Earth"; },
         .DateColumn = "Date1",
         .Epoch = TEpochRule::Shown,
         .StepSize = steps,
         .ChartField = FieldOf(15),
         .PlotQty = qtyR,
         .PlotUnit = unAU,
         .ListPlotQty = qtyAngSep},
    };
    r.List = TListRecipe{.RowLimit = 4096,
                         .SingleSelection = {bcMars, bcJupiter, bcSaturn, bcUranus},
                         .ChartField = {{}, 18},
                         .PlotUnit = unDegree};
    return r;
}

// Oppositions of the planets.
TRecipe MakeRecipe03() {
    const TByBody<std::string_view> steps{{{bcMars, "12:00"}}, "1d"};
    const TChartFieldRule field{
        {{{bcMars, 20}, {bcJupiter, 10}, {bcSaturn, 10}, {bcUranus, 10}, {bcNeptune, 7.5L}}, 40}};
    TRecipe r = BodyPerRow(ccGeocentric, bcSun, false, 250, {qtyR, qtyMag, qtyJulianDay});
    r.Dialog = TSendDialogKind::Full;
    r.FramePreset = rfEcliptical;
    r.Events = {
        {.Caption = "Opposition",
         .FirstColumn = "Body_calc",
         .LastColumn = "mag_calc",
         .Text = [](const TRecipeRow& row) { return row.Body() + " at opposition"; },
         .DateColumn = "Date",
         .StepSize = steps,
         .ChartField = field,
         .PlotQty = kPositionInFrame,
         .PlotUnit = unDegree,
         .ListPlotQty = qtyLon},
        {.Caption = "Nearest to Earth",
         .FirstColumn = "Date1",
         .LastColumn = "r1_calc",
         .Text = [](const TRecipeRow& row) { return row.Body() + " nearest to Earth"; },
         .DateColumn = "Date1",
         .StepSize = steps,
         .ChartField = field,
         .PlotQty = qtyR,
         .PlotUnit = unAU,
         .ListPlotQty = qtyR},
    };
    AddStations(r, HasStations,
                {[](const TRecipeRow& row) { return row.Body() + " first station (direct -> retrograde)"; },
                 [](const TRecipeRow& row) { return row.Body() + " second station (retrograde -> direct)"; }},
                steps, field, kPositionInFrame, qtyLon);
    r.List = TListRecipe{.RowLimit = 4096,
                         .SingleSelection = {bcMars, bcJupiter, bcSaturn, bcUranus},
                         .ChartField = {{}, 18},
                         .PlotUnit = unDegree,
                         .CentreOnSelectedBody = true};
    return r;
}

// Aphelia and perihelia, seen from the Sun with Mercury as reference.
TRecipe MakeRecipe04() {
    TRecipe r = BodyPerRow(ccHeliocentric, bcMercury, false, 100, {qtyR, qtyJulianDay});
    r.Dialog = TSendDialogKind::Short;
    r.Events = {{.Text =
                     [](const TRecipeRow& row) {
                         return row.Body() + " in " +
                                (row.StoredText("Type") == "A" ? "aphelion" : "perihelion");
                     },
                 .DateColumn = "Date",
                 .StepSize = {{{bcMercury, "0:30:00"},
                               {bcVenus, "1:00"},
                               {bcMars, "4:00"},
                               {bcJupiter, "6:00"},
                               {bcSaturn, "1d"},
                               {bcUranus, "5d"},
                               {bcNeptune, "20d"},
                               {bcEarth, "2:00"}},
                              "1:00"},
                 .ChartField = FieldOf(5),
                 .PlotQty = qtyR,
                 .PlotUnit = unAU,
                 .ListPlotQty = qtyR}};
    r.DateNote = TDateNote::AsShown;
    r.List = TListRecipe{
        .RowLimit = 8192,
        .SingleSelection = {bcMercury, bcVenus, bcMars, bcJupiter, bcSaturn, bcUranus, bcNeptune, bcEarth},
        .Kinds = {1, 2},
        .DateInDescription = true,
        .ChartField = {{}, 5},
        .PlotUnit = unAU};
    return r;
}

// Equinoxes and solstices: four events in every row, each named with the row's year.
TRecipe MakeRecipe05() {
    struct Season {
        std::string_view Caption, FirstColumn, LastColumn, Plural, DateColumn;
        TRowText Text;
    };
    static constexpr std::array<Season, 4> kSeasons{{
        {"Spring equ.", "Year", "DateSpring", "Spring equinoxes ", "DateSpring",
         [](const TRecipeRow& row) { return "Spring equinox in " + row.Cell("Year"); }},
        {"Summer sols.", "JDSummer_calc", "DateSummer", "Summer solstices ", "DateSummer",
         [](const TRecipeRow& row) { return "Summer solstice in " + row.Cell("Year"); }},
        {"Autumn equ.", "JDAutumn_calc", "DateAutumn", "Autumn equinoxes ", "DateAutumn",
         [](const TRecipeRow& row) { return "Autumn equinox in " + row.Cell("Year"); }},
        {"Winter sols.", "JDWinter_calc", "DateWinter", "Winter solstices ", "DateWinter",
         [](const TRecipeRow& row) { return "Winter solstice in " + row.Cell("Year"); }},
    }};
    TRecipe r;
    r.CoordinateCenter = ccGeocentric;
    r.ReferenceBody = Fixed(bcSun);
    r.Nutation = true;
    r.Bodies = {Fixed(bcSun)};
    r.StarChartCenter = Fixed(bcSun);
    r.PlotBody = Fixed(NoPlotBody);
    r.Steps = 120;
    r.Quantities = {qtyR, qtyJulianDay};
    r.Dialog = TSendDialogKind::Full;
    r.FramePreset = rfEcliptical;
    for (const Season& s : kSeasons)
        r.Events.push_back({.Caption = s.Caption,
                            .FirstColumn = s.FirstColumn,
                            .LastColumn = s.LastColumn,
                            .Text = s.Text,
                            .ListText = s.Plural,
                            .DateColumn = s.DateColumn,
                            .Epoch = TEpochRule::RowsYear,
                            .StepSize = {{}, "1:00"},
                            .ChartField = FieldOf(5),
                            .PlotQty = qtyNone,
                            .PlotUnit = unNone,
                            .ListPlotQty = qtyNone});
    r.DateNote = TDateNote::None;
    r.SelectedSeconds = true;
    r.List = TListRecipe{.RowLimit = 4096,
                         .YearsInDescription = true,
                         .ChartField = {{}, 45},
                         .Epoch = 2451544.5L,
                         .PlotUnit = unNone,
                         .Seconds = true};
    return r;
}

// Phases of the Moon.
TRecipe MakeRecipe06() {
    TRecipe r;
    r.CoordinateCenter = ccGeocentric;
    r.ReferenceBody = Fixed(bcSun);
    r.Nutation = true;
    r.Bodies = {Fixed(bcMoon)};
    r.StarChartCenter = r.PlotBody = Fixed(bcMoon);
    r.Steps = 200;
    r.Quantities = {qtyR, qtyPhase, qtyAppDia, qtyCns, qtyJulianDay};
    r.Dialog = TSendDialogKind::Short;
    r.FramePreset = rfEcliptical;
    r.Events = {{.Text =
                     [](const TRecipeRow& row) {
                         static constexpr std::string_view kPhases[4] = {"New moon", "Moon at first quarter",
                                                                         "Full moon", "Moon at last quarter"};
                         const long long type = row.StoredInt("Type");
                         return type >= 0 && type < 4 ? std::string(kPhases[type]) : std::string();
                     },
                 .DateColumn = "Date",
                 .StepSize = {{}, "0:10"},
                 .ChartField = FieldOf(30),
                 .PlotQty = qtyPhase,
                 .PlotUnit = unNumeric,
                 .ListPlotQty = kPositionInFrame}};
    r.List = TListRecipe{.RowLimit = 4096,
                         .SingleSelection = {0, 1, 2, 3},
                         .ChartField = {{}, 30},
                         .Epoch = 2451544.5L,
                         .PlotUnit = unDegree,
                         .Seconds = true};
    return r;
}

// Conjunctions of two planets, seen from the Earth with the second planet as reference.
TRecipe MakeRecipe07() {
    TRecipe r;
    r.BodyField = "Body1";
    r.SecondBodyField = "Body2";
    r.CoordinateCenter = ccGeocentric;
    r.ReferenceBody = {"Body2"};
    r.Bodies = {{"Body1"}, {"Body2"}};
    r.StarChartCenter = r.PlotBody = {"Body1"};
    r.Steps = 300;
    r.Quantities = {qtyR, qtyAngSep, qtyMag, qtyJulianDay};
    r.Dialog = TSendDialogKind::Short;
    r.Events = {
        {.Text = [](const TRecipeRow& row) { return row.Cell("Bodies_calc") + " geocentric conjunction"; },
         .DateColumn = "Date",
         // By the pair (first body * 10 + second): with Mercury 4 h, with Venus 6 h, with Mars 8 h,
         // Jupiter and Saturn 12 h.
         .StepSize = {{{1, "4:00"},
                       {3, "4:00"},
                       {4, "4:00"},
                       {5, "4:00"},
                       {13, "6:00"},
                       {14, "6:00"},
                       {15, "6:00"},
                       {34, "8:00"},
                       {35, "8:00"},
                       {45, "12:00"}},
                      "1:00"},
         .ChartField = FieldOf(20),
         .PlotQty = qtyAngSep,
         .PlotUnit = unDegree,
         .ListPlotQty = qtyAngSep}};
    r.List = TListRecipe{.RowLimit = 4096,
                         .SingleSelection = {1, 3, 4, 5, 13, 14, 15, 34, 35, 45},
                         .ChartField = {{}, 20},
                         .PlotUnit = unDegree};
    return r;
}

// The eclipse canons: the Moon and the Sun seen from the point of greatest eclipse, without a
// dialog and never as a list.
TRecipe MakeEclipseRecipe(std::int32_t chartCentre, TEclipseRecipe eclipse) {
    TRecipe r;
    r.CoordinateCenter = ccTopocentric;
    r.ReferenceBody = Fixed(bcSun);
    r.Nutation = true;
    r.Bodies = {Fixed(bcMoon), Fixed(bcSun)};
    r.StarChartCenter = Fixed(chartCentre);
    r.PlotBody = Fixed(bcMoon);
    r.Steps = 300;
    r.Quantities = {qtyAz, qtyAlt, qtyR, qtyAngSep, qtyJulianDay, qtyDeltaT};
    r.FixedFrame = rfHorizontal;
    r.Events = {{.Text = [](const TRecipeRow&) { return std::string(); },
                 .DateColumn = "Date",
                 .StepSize = {{}, "0:00:30"},
                 .ChartField = FieldOf(8),
                 .PlotQty = qtyAngSep,
                 .PlotUnit = unDegree}};
    r.Eclipse = std::move(eclipse);
    return r;
}

TRecipe MakeRecipe08() {
    return MakeEclipseRecipe(bcSun, {"solar eclipse",
                                     {{"Gamma     = ", "Gamma_calc"}, {"Magnitude = ", "Mag_calc"}},
                                     "Data from Five Millennium Canon of Solar Eclipses -1999 to +3000",
                                     kStoredSolarGeoScale,
                                     " (Point of greatest solar eclipse)"});
}

TRecipe MakeRecipe09() {
    return MakeEclipseRecipe(
        bcMoon,
        {"lunar eclipse",
         {{"Gamma     = ", "Gamma_calc"}, {"Mag (pen) = ", "MagPen_calc"}, {"Mag (umb) = ", "MagUmbra_calc"}},
         "Data from Five Millennium Canon of Lunar Eclipses -1999 to +3000",
         kStoredLunarGeoScale,
         " (Point of greatest lunar eclipse in zenith)"});
}

}  // namespace

const TRecipe& Recipe(int window) {
    static const std::array<TRecipe, kTableCount> kRecipes{
        MakeRecipe00(), MakeRecipe01(), MakeRecipe02(), MakeRecipe03(), MakeRecipe04(),
        MakeRecipe05(), MakeRecipe06(), MakeRecipe07(), MakeRecipe08(), MakeRecipe09()};
    if (window < 0 || window >= kTableCount)
        throw Error("No hand-over recipe for table " + std::to_string(window));
    return kRecipes[static_cast<std::size_t>(window)];
}

}  // namespace corvane
