#include "tables/table_catalogue.hpp"

#include <algorithm>

#include "tables/data_selection_dialog_rules.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/error.hpp"
#include "timecore/stored_scalings.hpp"

namespace corvane {
namespace {

using A = TAlignment;
using C = TColourGroup;
using K = TCellKind;
constexpr auto R = TFieldType::Real;
constexpr auto I = TFieldType::Integer;
constexpr auto T = TFieldType::Text;

constexpr std::array<int, 5> kPanelsWide{110, 110, 120, 30, 50};
constexpr std::array<int, 5> kPanels{110, 110, 100, 30, 50};
constexpr std::string_view kDataSelection = "&Data selection...";
constexpr std::string_view kDataSelectionHint = "Body and time range selection...";
constexpr std::string_view kSortEllipsis = "Sort table...";

TCellRule Of(TCellKind kind, std::string_view field, std::string_view second = {},
             std::string_view third = {}) {
    return TCellRule{kind, {field, second, third}};
}

TCellRule Scaled(TCellRule rule, double storedUnitsPerDegree) {
    rule.Scale = storedUnitsPerDegree;
    return rule;
}

// The stored distance of 1 AU, as the statements compare it.
std::string OneAU() {
    return std::to_string(static_cast<long long>(kStoredDistanceScale));
}

TTableSpec MakeTable00() {
    TTableSpec s{};
    s.Number = 0;
    s.TableName = "Table_00";
    s.FormName = "TForm_00";
    s.Title = "Conjunctions of the inferior planets with the Sun";
    s.HelpKeyword = "Conjunctions (inferior planets)";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CenturyOfYear;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"Body", I},  {"JD", R},    {"l", I},   {"b", I},   {"r", I},    {"dJD", R},
                      {"JD1", R},   {"l1", I},    {"b1", I},  {"r1", I},  {"JDS1", R}, {"JDS2", R},
                      {"dJDS1", R}, {"dJDS2", R}, {"lS1", I}, {"bS1", I}, {"lS2", I},  {"bS2", I}};
    s.Columns = {
        {"Body_calc", "Body", A::Left, 51, "", C::Navy, Of(K::Body, "Body")},
        {"TO_calc", "T/O", A::Centre, 25, "", C::Navy, Of(K::TransitOccultation, "b", "r")},
        {"JD_calc", "JD", A::Centre, 80, "#.000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Centre, 105, "", C::Navy, Of(K::Date, "JD")},
        {"dJD", "dT", A::Centre, 54, "0.00", C::Navy, Of(K::StoredReal, "dJD")},
        {"l_calc", "Longitude", A::Right, 63, "", C::Navy, Of(K::Angle, "l")},
        {"b_calc", "Latitude", A::Right, 63, "", C::Navy, Of(K::Angle, "b")},
        {"r_calc", "Distance", A::Right, 65, "0.000000", C::Navy, Of(K::Distance, "r")},
        {"Date1", "Date/Time", A::Centre, 105, "", C::Green, Of(K::Date, "JD1")},
        {"l1_calc", "Longitude", A::Right, 63, "", C::Green, Of(K::Angle, "l1")},
        {"b1_calc", "Latitude", A::Right, 63, "", C::Green, Of(K::Angle, "b1")},
        {"r1_calc", "Distance", A::Right, 65, "0.000000", C::Green, Of(K::Distance, "r1")},
        {"DateS1", "Date/Time", A::Centre, 105, "", C::Black, Of(K::StationDate, "JDS1", "Body")},
        {"dJDS1", "from conj.", A::Centre, 64, "0.00", C::Black, Of(K::StoredReal, "dJDS1")},
        {"lS1_calc", "Longitude", A::Right, 64, "", C::Black, Of(K::StationAngle, "lS1", "JDS1", "Body")},
        {"bS1_calc", "Latitude", A::Right, 64, "", C::Black, Of(K::StationAngle, "bS1", "JDS1", "Body")},
        {"DateS2", "Date/Time", A::Centre, 105, "", C::Black, Of(K::StationDate, "JDS2", "Body")},
        {"dJDS2", "from conj.", A::Centre, 64, "0.00", C::Black, Of(K::StoredReal, "dJDS2")},
        {"lS2_calc", "Longitude", A::Right, 64, "", C::Black, Of(K::StationAngle, "lS2", "JDS1", "Body")},
        {"bS2_calc", "Latitude", A::Right, 64, "", C::Black, Of(K::StationAngle, "bS2", "JDS1", "Body")},
    };
    s.HeaderRows = 2;
    s.HeaderGroups = {{0, 0, "Body", true},
                      {1, 1, "T/O", true},
                      {2, 7, "Conjunction", false},
                      {8, 11, "", false},
                      {12, 15, "First station (direct->retrograde)", false},
                      {16, 19, "Second station (retrograde->direct)", false}};
    s.HeaderSorts = {{2, "JD"}, {3, "JD"}, {8, "JD"}, {4, "dJD"}, {5, "l"},
                     {6, "b"},  {7, "r"},  {9, "l1"}, {10, "b1"}, {11, "r1"}};
    s.SortChoices = {{"Date/Time", "JD"},      {"dT", "dJD"},           {"Longitude (con)", "l"},
                     {"Latitude (con)", "b"},  {"Distance (con)", "r"}, {"Longitude (ext)", "l1"},
                     {"Latitude (ext)", "b1"}, {"Distance (ext)", "r1"}};
    s.StatusCaptions = {{"JD", "Date/time"}, {"JD1", "Date/time"}, {"l", "Lon (con)"},
                        {"b", "Lat (con)"},  {"r", "Dist (con)"},  {"dJD", "dT"},
                        {"l1", "Lon (ext)"}, {"b1", "Lat (ext)"},  {"r1", "Dist (ext)"}};
    s.Selection = TSelectionKind::BodiesConjType;
    s.SelectionRules = &NewSelectionRules<InferiorPlanetSelection>;
    s.ValidBodies = {0, 1};
    s.BodyCodeLow = 0;
    s.BodyCodeHigh = 1;
    s.InitialBodies = {1};
    s.InitialKind = 0;
    s.KindConditions = {"", "AND (r < " + OneAU() + ") ", "AND (r > " + OneAU() + ") "};
    s.KindCaption = {8, {"", "Nearest to Earth", "Furthest to Earth", "Nearest/furthest to Earth"}};
    s.Stations = {12, 19, {}, 2};  // superior conjunctions (FConjType 2) have no stations
    s.MaxTimeRange = 1000;
    s.SpanRule = TSpanRule::Always;
    s.RoundsToHour = true;
    s.StatusPanelWidths = kPanelsWide;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = "Sort table";
    s.Report = {true, 15, 10, 15, 15, 12, 3};
    s.HtmlWidth = 800;
    s.CalendarEvents = {{"Date",
                         "{Body_calc} in {r_calc<1?inferior:superior} conjunction{TO_calc|T= (transit across "
                         "the Sun)|O= (behind the Sun)}"}};
    return s;
}

TTableSpec MakeTable01() {
    TTableSpec s{};
    s.Number = 1;
    s.TableName = "Table_01";
    s.FormName = "TForm_01";
    s.Title = "Greatest elongations of the inferior planets";
    s.HelpKeyword = "Greatest elongations";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"Body", I}, {"JD", R},  {"l", I},          {"b", I},  {"r", I},
                      {"dJD", R},  {"mag", I}, {"Elongation", I}, {"Dir", T}};
    s.Columns = {
        {"BodyCalc", "Body", A::Left, 0, "", C::Navy, Of(K::Body, "Body")},
        {"JD_calc", "JD", A::Right, 80, "#.000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Right, 105, "", C::Navy, Of(K::Date, "JD")},
        {"dJD", "dT", A::Right, 56, "0.00", C::Navy, Of(K::StoredReal, "dJD")},
        {"l_calc", "Longitude", A::Right, 63, "", C::Navy, Of(K::Angle, "l")},
        {"b_calc", "Latitude", A::Right, 63, "", C::Navy, Of(K::Angle, "b")},
        {"r_calc", "Distance", A::Right, 65, "0.000000", C::Navy, Of(K::Distance, "r")},
        {"mag_calc", "Magnitude", A::Right, 63, "0.00", C::Navy, Of(K::Magnitude, "mag")},
        {"Elongation_calc", "Elongation", A::Right, 63, "", C::Navy, Of(K::Angle, "Elongation")},
        {"Dir", "Elongation", A::Centre, 18, "", C::Navy, Of(K::Text, "Dir")},
    };
    s.HeaderRows = 1;
    s.HeaderGroups = {{8, 9, "Elongation", false}};
    s.HeaderSorts = {{1, "JD"}, {2, "JD"}, {3, "dJD"}, {4, "l"},
                     {5, "b"},  {6, "r"},  {7, "mag"}, {8, "Elongation"}};
    s.SortChoices = {{"Date/Time", "JD"},         {"dT", "dJD"},     {"Longitude", "l"},
                     {"Latitude", "b"},           {"Distance", "r"}, {"Magnitude", "mag"},
                     {"Elongation", "Elongation"}};
    s.StatusCaptions = {{"JD", "Date/time"},         {"l", "Longitude"}, {"b", "Latitude"},
                        {"r", "Distance"},           {"dJD", "dT"},      {"mag", "Magnitude"},
                        {"Elongation", "Elongation"}};
    s.Selection = TSelectionKind::BodiesSide;
    s.SelectionRules = &NewSelectionRules<ElongationSelection>;
    s.ValidBodies = {0, 1};
    s.BodyCodeLow = 0;
    s.BodyCodeHigh = 13;
    s.InitialBodies = {1};
    s.InitialKind = 3;
    // String literals in single quotes, as SQLite reads them.
    s.KindConditions = {"", "AND (Dir='E') ", "AND (Dir='W') "};
    s.MaxTimeRange = 1000;
    s.SpanRule = TSpanRule::Always;
    s.RoundsToHour = true;
    s.StatusPanelWidths = {110, 110, 100, 30, 40};
    s.StatusPanelsCentred = false;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {false, 15, 15, 15, 15, 10, 2, true};
    s.HtmlWidth = 700;
    s.CalendarEvents = {{"Date", "{BodyCalc} at greatest {Dir|E=eastern|W=western} elongation"}};
    return s;
}

TTableSpec MakeTable02() {
    TTableSpec s{};
    s.Number = 2;
    s.TableName = "Table_02";
    s.FormName = "TForm_02";
    s.Title = "Conjunctions of the superior planets with the Sun";
    s.HelpKeyword = "Conjunctions (superior planets)";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"Body", I}, {"JD", R}, {"l", I},  {"b", I},  {"r", I},
                      {"JD1", R},  {"l1", I}, {"b1", I}, {"r1", I}, {"dJD", R}};
    s.Columns = {
        {"Body_calc", "Body", A::Left, 51, "", C::Navy, Of(K::Body, "Body")},
        {"JD_calc", "JD", A::Centre, 90, "#.000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Centre, 0, "", C::Navy, Of(K::Date, "JD")},
        {"dJD", "dT", A::Centre, 0, "0.00", C::Navy, Of(K::StoredReal, "dJD")},
        {"l_calc", "Longitude", A::Right, 0, "", C::Navy, Of(K::Angle, "l")},
        {"b_calc", "Latitude", A::Right, 0, "", C::Navy, Of(K::Angle, "b")},
        {"r_calc", "Distance", A::Right, 0, "0.000000", C::Navy, Of(K::Distance, "r")},
        {"Date1", "Date/Time", A::Centre, 0, "", C::Green, Of(K::Date, "JD1")},
        {"l1_calc", "Longitude", A::Right, 0, "", C::Green, Of(K::Angle, "l1")},
        {"b1_calc", "Latitude", A::Right, 0, "", C::Green, Of(K::Angle, "b1")},
        {"r1_calc", "Distance", A::Right, 0, "0.000000", C::Green, Of(K::Distance, "r1")},
    };
    s.HeaderRows = 2;
    s.HeaderGroups = {
        {0, 0, "Body", true}, {1, 6, "Conjunction", false}, {7, 10, "Furthest to Earth", false}};
    s.HeaderSorts = {{1, "JD"}, {2, "JD"}, {7, "JD"}, {3, "dJD"}, {4, "l"},
                     {5, "b"},  {6, "r"},  {8, "l1"}, {9, "b1"},  {10, "r1"}};
    s.SortChoices = {{"Date/Time", "JD"},
                     {"dT", "dJD"},
                     {"Longitude (conjunction)", "l"},
                     {"Latitude (conjunction)", "b"},
                     {"Distance (conjunction)", "r"},
                     {"Longitude (furthest)", "l1"},
                     {"Latitude (furthest)", "b1"},
                     {"Distance (furthest)", "r1"}};
    s.StatusCaptions = {{"JD", "Date/time"},      {"JD1", "Date/time"},     {"l", "Lon (con)"},
                        {"b", "Lat (con)"},       {"r", "Dist (con)"},      {"dJD", "dT"},
                        {"l1", "Lon (furthest)"}, {"b1", "Lat (furthest)"}, {"r1", "Dist (furthest)"}};
    s.Selection = TSelectionKind::Bodies;
    s.SelectionRules = &NewSelectionRules<SuperiorPlanetSelection>;
    s.ValidBodies = {3, 4, 5, 6, 7};
    s.BodyCodeLow = 3;
    s.BodyCodeHigh = 8;
    s.InitialBodies = {3};
    s.MaxTimeRange = 6000;
    s.SpanRule = TSpanRule::OnlyWithMercury;
    s.RoundsToHour = true;
    s.StatusPanelWidths = kPanelsWide;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {true, 15, 15, 15, 15, 11, 2};
    s.HtmlWidth = 800;
    s.CalendarEvents = {{"Date", "{Body_calc} in conjunction with the Sun"}};
    return s;
}

TTableSpec MakeTable03() {
    TTableSpec s{};
    s.Number = 3;
    s.TableName = "Table_03";
    s.FormName = "TForm_03";
    s.Title = "Oppositions of the planets";
    s.HelpKeyword = "Oppositions";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"Body", I}, {"JD", R},   {"l", I},    {"b", I},     {"r", I},
                      {"mag", I},  {"JD1", R},  {"l1", I},   {"b1", I},    {"r1", I},
                      {"dJD", R},  {"JDS1", R}, {"JDS2", R}, {"dJDS1", R}, {"dJDS2", R},
                      {"lS1", I},  {"bS1", I},  {"lS2", I},  {"bS2", I}};
    s.Columns = {
        {"Body_calc", "Body", A::Left, 51, "", C::Navy, Of(K::Body, "Body")},
        {"JD_calc", "JD", A::Centre, 90, "#.000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Centre, 0, "", C::Navy, Of(K::Date, "JD")},
        {"dJD", "dT", A::Centre, 0, "0.00", C::Navy, Of(K::StoredReal, "dJD")},
        {"l_calc", "Longitude", A::Right, 0, "", C::Navy, Of(K::Angle, "l")},
        {"b_calc", "Latitude", A::Right, 0, "", C::Navy, Of(K::Angle, "b")},
        {"r_calc", "Distance", A::Right, 0, "0.000000", C::Navy, Of(K::Distance, "r")},
        {"mag_calc", "Magnitude", A::Right, 0, "0.00", C::Navy, Of(K::Magnitude, "mag")},
        {"Date1", "Date/Time", A::Centre, 0, "", C::Green, Of(K::Date, "JD1")},
        {"l1_calc", "Longitude", A::Right, 0, "", C::Green, Of(K::Angle, "l1")},
        {"b1_calc", "Latitude", A::Right, 0, "", C::Green, Of(K::Angle, "b1")},
        {"r1_calc", "Distance", A::Right, 0, "0.000000", C::Green, Of(K::Distance, "r1")},
        {"DateS1", "Date/Time", A::Centre, 0, "", C::Black, Of(K::StationDate, "JDS1", "Body")},
        {"dJDS1", "from opp.", A::Centre, 0, "0.00", C::Black, Of(K::StoredReal, "dJDS1")},
        {"lS1_calc", "Longitude", A::Right, 0, "", C::Black, Of(K::StationAngle, "lS1", "JDS1", "Body")},
        {"bS1_calc", "Latitude", A::Right, 0, "", C::Black, Of(K::StationAngle, "bS1", "JDS1", "Body")},
        {"DateS2", "Date/Time", A::Centre, 0, "", C::Black, Of(K::StationDate, "JDS2", "Body")},
        {"dJDS2", "from opp.", A::Centre, 0, "0.00", C::Black, Of(K::StoredReal, "dJDS2")},
        {"lS2_calc", "Longitude", A::Right, 0, "", C::Black, Of(K::StationAngle, "lS2", "JDS1", "Body")},
        {"bS2_calc", "Latitude", A::Right, 0, "", C::Black, Of(K::StationAngle, "bS2", "JDS1", "Body")},
    };
    s.HeaderRows = 2;
    s.HeaderGroups = {{0, 0, "Body", true},
                      {1, 7, "Opposition", false},
                      {8, 11, "Nearest to Earth", false},
                      {12, 15, "First station (direct->retrograde)", false},
                      {16, 19, "Second station (retrograde->direct)", false}};
    s.HeaderSorts = {{1, "JD"}, {2, "JD"},  {8, "JD"}, {3, "dJD"}, {4, "l"},  {5, "b"},
                     {6, "r"},  {7, "mag"}, {9, "l1"}, {10, "b1"}, {11, "r1"}};
    s.SortChoices = {{"Date/Time", "JD"},
                     {"dT", "dJD"},
                     {"Longitude (opposition)", "l"},
                     {"Latitude (opposition)", "b"},
                     {"Distance (opposition)", "r"},
                     {"Magnitude", "mag"},
                     {"Longitude (nearest)", "l1"},
                     {"Latitude (nearest)", "b1"},
                     {"Distance (nearest)", "r1"}};
    s.StatusCaptions = {{"JD", "Date/time"},     {"JD1", "Date/time"},    {"l", "Lon (opp)"},
                        {"b", "Lat (opp)"},      {"r", "Dist (opp)"},     {"dJD", "dT"},
                        {"mag", "Magnitude"},    {"l1", "Lon (nearest)"}, {"b1", "Lat (nearest)"},
                        {"r1", "Dist (nearest)"}};
    s.Selection = TSelectionKind::Bodies;
    s.SelectionRules = &NewSelectionRules<SuperiorPlanetSelection>;
    s.ValidBodies = {3, 4, 5, 6, 7};
    s.BodyCodeLow = 3;
    s.BodyCodeHigh = 8;
    s.InitialBodies = {3};
    s.Stations = {12, 19, {3, 4, 5}, -1};  // Mars, Jupiter and Saturn
    s.MaxTimeRange = 6000;
    s.SpanRule = TSpanRule::OnlyWithMercury;
    s.RoundsToHour = true;
    s.StatusPanelWidths = kPanelsWide;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {true, 15, 15, 15, 15, 12, 2};
    s.HtmlWidth = 800;
    s.CalendarEvents = {{"Date", "{Body_calc} at opposition"}};
    return s;
}

TTableSpec MakeTable04() {
    TTableSpec s{};
    s.Number = 4;
    s.TableName = "Table_04";
    s.FormName = "TForm_04";
    s.Title = "Planets in aphelion and perihelion";
    s.HelpKeyword = "Aphelion and perihelion passages";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"Body", I},    {"JD", R},      {"l", I},   {"b", I},   {"r", I},
                      {"l_J2000", I}, {"b_J2000", I}, {"dJD", R}, {"Type", T}};
    s.Columns = {
        {"BodyCalc", "Body", A::Left, 0, "", C::Navy, Of(K::Body, "Body")},
        {"JD_calc", "JD", A::Right, 80, "#.000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Right, 105, "", C::Navy, Of(K::Date, "JD")},
        {"dJD", "dT", A::Right, 56, "0.00", C::Navy, Of(K::StoredReal, "dJD")},
        {"l_calc", "Longitude", A::Right, 63, "", C::Navy, Of(K::Angle, "l")},
        {"b_calc", "Latitude", A::Right, 63, "", C::Navy, Of(K::Angle, "b")},
        {"r_calc", "Distance", A::Right, 65, "0.000000", C::Navy, Of(K::Distance, "r")},
        {"l_J2000_calc", "Lon (J2000)", A::Right, 63, "", C::Navy, Of(K::Angle, "l_J2000")},
        {"b_J2000_calc", "Lat (J2000)", A::Right, 63, "", C::Navy, Of(K::Angle, "b_J2000")},
        {"Type", "A/P", A::Centre, 24, "", C::Navy, Of(K::Text, "Type")},
    };
    s.HeaderRows = 1;
    s.HeaderSorts = {{1, "JD"}, {2, "JD"}, {3, "dJD"},     {4, "l"},
                     {5, "b"},  {6, "r"},  {7, "l_J2000"}, {8, "b_J2000"}};
    s.SortChoices = {{"Date/Time", "JD"},
                     {"dT", "dJD"},
                     {"Longitude", "l"},
                     {"Latitude", "b"},
                     {"Distance", "r"},
                     {"Longitude (J2000)", "l_J2000"},
                     {"Latitude (J2000)", "b_J2000"}};
    s.StatusCaptions = {{"JD", "Date/time"},       {"l", "Longitude"}, {"b", "Latitude"},
                        {"r", "Distance"},         {"dJD", "dT"},      {"l_J2000", "Lon (J2000)"},
                        {"b_J2000", "Lat (J2000)"}};
    s.Selection = TSelectionKind::BodiesAP;
    s.SelectionRules = &NewSelectionRules<ApsidesSelection>;
    s.ValidBodies = {0, 1, 3, 4, 5, 6, 7, 13};
    s.BodyCodeLow = 0;
    s.BodyCodeHigh = 13;
    s.InitialBodies = {3};
    s.InitialKind = 2;
    s.KindConditions = {"", "AND (TYPE='A') ", "AND (TYPE='P') "};
    s.MaxTimeRange = 2000;
    s.SpanRule = TSpanRule::OnlyWithMercury;
    s.RoundsToHour = true;
    s.StatusPanelWidths = kPanels;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {false, 15, 15, 15, 15, 10, 2};
    s.HtmlWidth = 700;
    s.CalendarEvents = {{"Date", "{BodyCalc} at {Type|A=aphelion|P=perihelion}"}};
    return s;
}

TTableSpec MakeTable05() {
    TTableSpec s{};
    s.Number = 5;
    s.TableName = "Table_05";
    s.FormName = "TForm_05";
    s.Title = "Equinoxes and solstices";
    s.HelpKeyword = "Equinoxes and solstices";
    s.InitialOrder = "Year asc";
    s.PositionField = "Year";
    s.TimeField = TTimeField::Year;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = true;
    s.StoredFields = {{"Year", R}, {"JDSpring", R}, {"JDSummer", R}, {"JDAutumn", R}, {"JDWinter", R}};
    s.Columns = {
        {"Year", "Year", A::Right, 41, "", C::Navy, Of(K::Year, "Year")},
        {"JDSpring_calc", "JD (Spring equ.)", A::Right, 97, "0.0000", C::Navy, Of(K::JulianDay, "JDSpring")},
        {"DateSpring", "Spring equinox", A::Right, 105, "", C::Navy, Of(K::Date, "JDSpring")},
        {"JDSummer_calc", "JD (Summer sols.)", A::Right, 97, "0.0000", C::Navy, Of(K::JulianDay, "JDSummer")},
        {"DateSummer", "Summer solstice", A::Right, 105, "", C::Navy, Of(K::Date, "JDSummer")},
        {"JDAutumn_calc", "JD (Autumn equ.)", A::Right, 97, "0.0000", C::Navy, Of(K::JulianDay, "JDAutumn")},
        {"DateAutumn", "Autumn equinox", A::Right, 105, "", C::Navy, Of(K::Date, "JDAutumn")},
        {"JDWinter_calc", "JD (Winter sols.)", A::Right, 97, "0.0000", C::Navy, Of(K::JulianDay, "JDWinter")},
        {"DateWinter", "Winter solstice", A::Right, 105, "", C::Navy, Of(K::Date, "JDWinter")},
    };
    s.HeaderRows = 1;
    s.HeaderSorts = {{0, "Year"}};
    s.StatusCaptions = {{"Year", "Year"}};
    s.Selection = TSelectionKind::TimeRange;
    s.BodyCodeLow = -1;
    s.BodyCodeHigh = -1;
    s.MaxTimeRange = 0;
    s.SpanRule = TSpanRule::Always;
    s.RoundsToHour = false;
    s.StatusPanelWidths = kPanels;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = "";
    s.DataSelectionCaption = "&Time range...";
    s.DataSelectionHint = "Time range selection...";
    s.Report = {true, 15, 15, 15, 15, 9, -1};
    s.HtmlWidth = 700;
    s.CalendarEvents = {{"DateSpring", ""}, {"DateSummer", ""}, {"DateAutumn", ""}, {"DateWinter", ""}};
    return s;
}

TTableSpec MakeTable06() {
    TTableSpec s{};
    s.Number = 6;
    s.TableName = "Table_06";
    s.FormName = "TForm_06";
    s.Title = "Phases of the Moon";
    s.HelpKeyword = "Phases of the moon";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"JD", R}, {"Type", I}, {"l", I},       {"b", I},
                      {"r", I},  {"dJD", R},  {"Eclipse", T}, {"Eclipse_mag", I}};
    s.Columns = {
        {"Phase", "Phase", A::Left, 70, "", C::Navy, Of(K::Phase, "Type")},
        {"JD_calc", "JD", A::Right, 80, "0.0000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Right, 105, "", C::Navy, Of(K::Date, "JD")},
        {"dJD", "dT", A::Right, 56, "0.00", C::Navy, Of(K::StoredReal, "dJD")},
        {"l_calc", "Longitude", A::Right, 63, "", C::Navy, Of(K::Angle, "l")},
        {"b_calc", "Latitude", A::Right, 63, "", C::Navy, Of(K::Angle, "b")},
        {"r_calc", "Distance", A::Right, 65, "", C::Navy, Of(K::WholeNumber, "r")},
    };
    s.HeaderRows = 1;
    s.HeaderSorts = {{0, "Type"}, {1, "JD"}, {2, "JD"}, {3, "dJD"}, {4, "l"}, {5, "b"}, {6, "r"}};
    s.SortChoices = {
        {"Date/Time", "JD"}, {"dT", "dJD"}, {"Longitude", "l"}, {"Latitude", "b"}, {"Distance", "r"}};
    s.StatusCaptions = {{"Type", "Phase"}, {"JD", "Date/time"}, {"l", "Longitude"},
                        {"b", "Latitude"}, {"r", "Distance"},   {"dJD", "dT"}};
    s.Selection = TSelectionKind::Phases;
    s.SelectionRules = &NewSelectionRules<MoonPhaseSelection>;
    s.BodyCodeLow = -1;
    s.BodyCodeHigh = -1;
    s.InitialPhases = {0, 1, 2, 3};
    s.MaxTimeRange = 500;
    s.SpanRule = TSpanRule::Always;
    s.RoundsToHour = false;
    s.StatusPanelWidths = kPanels;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {false, 15, 15, 15, 15, 7, 2};
    s.HtmlWidth = 600;
    s.CalendarEvents = {{"Date", "{Phase}"}};
    return s;
}

TTableSpec MakeTable07() {
    TTableSpec s{};
    s.Number = 7;
    s.TableName = "Table_07";
    s.FormName = "TForm_07";
    s.Title = "Geocentric planetary conjunctions";
    s.HelpKeyword = "Planetary conjunctions";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"JD", R},         {"Body1", I},      {"Body2", I}, {"l", I},    {"b1", I},
                      {"b2", I},         {"r1", I},         {"r2", I},    {"mag1", I}, {"mag2", I},
                      {"Separation", I}, {"Elongation", I}, {"dJD", R}};
    s.Columns = {
        {"Bodies_calc", "Bodies (1-2)", A::Left, 84, "", C::Navy, Of(K::BodyPair, "Body1", "Body2")},
        {"JD_calc", "JD", A::Right, 80, "#.0000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Right, 105, "", C::Navy, Of(K::Date, "JD")},
        {"dJD", "dT", A::Right, 56, "0.00", C::Navy, Of(K::StoredReal, "dJD")},
        {"l_calc", "Longitude", A::Right, 63, "", C::Navy, Of(K::FullCircleAngle, "l")},
        {"b1_calc", "Lat (1)", A::Right, 63, "", C::Navy, Of(K::Angle, "b1")},
        {"r1_calc", "Dist (1)", A::Right, 63, "0.000000", C::Navy, Of(K::Distance, "r1")},
        {"mag1_calc", "Mag (1)", A::Right, 0, "0.00", C::Navy, Of(K::Magnitude, "mag1")},
        {"b2_calc", "Lat (2)", A::Right, 63, "", C::Navy, Of(K::Angle, "b2")},
        {"r2_calc", "Dist (2)", A::Right, 63, "0.000000", C::Navy, Of(K::Distance, "r2")},
        {"mag2_calc", "Mag (2)", A::Right, 0, "0.00", C::Navy, Of(K::Magnitude, "mag2")},
        {"Separation_calc", "Separat.", A::Right, 60, "", C::Navy, Of(K::AngleOrEmpty, "Separation")},
        {"Elongation_calc", "Elong.", A::Right, 45, "", C::Navy, Of(K::ElongationAngle, "Elongation")},
        {"Dir_calc", "Elong.", A::Centre, 18, "", C::Navy, Of(K::ElongationSide, "Elongation")},
    };
    s.HeaderRows = 1;
    s.HeaderGroups = {{12, 13, "Elong.", false}};
    s.HeaderSorts = {{1, "JD"}, {2, "JD"},    {3, "dJD"},         {4, "l"},
                     {5, "b1"}, {6, "r1"},    {7, "mag1"},        {8, "b2"},
                     {9, "r2"}, {10, "mag2"}, {11, "Separation"}, {12, "Elongation"}};
    s.SortChoices = {{"Date/Time", "JD"},
                     {"dT", "dJD"},
                     {"Longitude", "l"},
                     {"Latitude (Body 1)", "b1"},
                     {"Distance (Body 1)", "r1"},
                     {"Magnitude (Body 1)", "mag1"},
                     {"Latitude (Body 2)", "b2"},
                     {"Distance (Body 2)", "r2"},
                     {"Magnitude (Body 2)", "mag2"},
                     {"Separation", "Separation"},
                     {"Elongation", "Elongation"}};
    s.StatusCaptions = {{"JD", "Date/time"},          {"l", "Longitude"},  {"b1", "Lat (1)"},
                        {"r1", "Dist (1)"},           {"mag1", "Mag (1)"}, {"b2", "Lat (2)"},
                        {"r2", "Dist (2)"},           {"mag2", "Mag (2)"}, {"Separation", "Separation"},
                        {"Elongation", "Elongation"}, {"dJD", "dT"}};
    s.Selection = TSelectionKind::Pairs;
    s.SelectionRules = &NewSelectionRules<PlanetPairSelection>;
    s.BodyCodeLow = -1;
    s.BodyCodeHigh = -1;
    s.InitialPairs = {45};
    s.MaxTimeRange = 6000;
    s.SpanRule = TSpanRule::ByPairs;
    s.RoundsToHour = true;
    s.StatusPanelWidths = kPanels;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {false, 15, 10, 15, 15, 14, 2};
    s.HtmlWidth = 700;
    s.CalendarEvents = {{"Date", "{Bodies_calc} conjunction"}};
    return s;
}

TTableSpec MakeTable08() {
    TTableSpec s{};
    s.Number = 8;
    s.TableName = "Table_08";
    s.FormName = "TForm_08";
    s.Title = "Five Millennium Canon of Solar Eclipses";
    s.HelpKeyword = "Solar eclipses";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"CatNo", I},   {"JD", R},    {"deltaT", I},    {"LunaNum", I},   {"SarosNum", I},
                      {"EclType", T}, {"Gamma", R}, {"Mag", R},       {"Latitude", I},  {"Longitude", I},
                      {"SunAlt", I},  {"SunAz", I}, {"PathWidth", T}, {"CentralDur", T}};
    s.Columns = {
        {"CatNo", "No.", A::Left, 40, "", C::Navy, Of(K::StoredInteger, "CatNo")},
        {"JD_calc", "JD", A::Right, 84, "#.0000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Right, 105, "", C::Navy, Of(K::Date, "JD")},
        {"LunaNum", "Lunation", A::Right, 48, "", C::Navy, Of(K::StoredInteger, "LunaNum")},
        {"SarosNum", "Saros", A::Right, 38, "", C::Navy, Of(K::StoredInteger, "SarosNum")},
        {"EclType_calc", "Eclipse type", A::Left, 65, "", C::Navy, Of(K::SolarEclipseType, "EclType")},
        {"Mag_calc", "Magnitude", A::Right, 58, "0.0000", C::Navy, Of(K::EclipseRatio, "Mag")},
        {"Gamma_calc", "Gamma", A::Right, 48, "0.0000", C::Navy, Of(K::EclipseRatio, "Gamma")},
        {"Latitude_calc", "Lat", A::Right, 45, "", C::Navy,
         Scaled(Of(K::GeoLatitude, "Latitude"), kStoredSolarGeoScale)},
        {"Longitude_calc", "Lon", A::Right, 45, "", C::Navy,
         Scaled(Of(K::GeoLongitude, "Longitude", "deltaT", "JD"), kStoredSolarGeoScale)},
        {"SunAlt", "Sun Alt", A::Right, 45, "", C::Navy, Of(K::StoredInteger, "SunAlt")},
        {"SunAz", "Sun Az", A::Right, 45, "", C::Navy, Of(K::StoredInteger, "SunAz")},
        {"PathWidth", "Path width", A::Right, 60, "", C::Navy, Of(K::Text, "PathWidth")},
        {"CentralDur", "Cen. dur.", A::Right, 60, "", C::Navy, Of(K::Text, "CentralDur")},
        {"Remark", "Remark", A::Left, 178, "", C::Navy, Of(K::SolarEclipseRemark, "EclType")},
    };
    s.HeaderRows = 1;
    s.HeaderSorts = {{0, "JD"},          {1, "JD"},      {2, "JD"},     {3, "JD"},
                     {4, "SarosNum,JD"}, {6, "Mag"},     {7, "Gamma"},  {8, "Latitude"},
                     {9, "Longitude"},   {10, "SunAlt"}, {11, "SunAz"}, {12, "PathWidth"},
                     {13, "CentralDur"}};
    s.SortChoices = {{"Date/Time", "JD"},
                     {"Saros series", "SarosNum,JD"},
                     {"Magnitude", "Mag"},
                     {"Gamma", "Gamma"},
                     {"Lat. (gr. eclipse)", "Latitude"},
                     {"Lon, (gr. eclipse)", "Longitude"},
                     {"Sun Alt. (gr. ecl.)", "SunAlt"},
                     {"Sun Az. (gr. ecl.)", "SunAz"},
                     {"Path width", "PathWidth"},
                     {"Central dur.", "CentralDur"}};
    s.StatusCaptions = {{"JD", "Date/time"},
                        {"SarosNum,JD", "Saros series"},
                        {"Mag", "Magnitude"},
                        {"Gamma", "Gamma"},
                        {"Latitude", "Lat (gr. ecl.)"},
                        {"Longitude", "Lon (gr. ecl.)"},
                        {"SunAlt", "Sun Alt. (gr. ecl.)"},
                        {"SunAz", "Sun Az. (gr. ecl.)"},
                        {"PathWidth", "Path width"},
                        {"CentralDur", "Central dur."}};
    s.Selection = TSelectionKind::SolarEclipses;
    s.SelectionRules = &NewSelectionRules<SolarEclipseSelection>;
    s.BodyCodeLow = -1;
    s.BodyCodeHigh = -1;
    s.InitialEclTypes = TEclTypes::FromValue(15);
    s.InitialSaros = -100;
    s.EclTypeItems = {etTotal, etAnnular, etHybrid, etPartial};
    s.MaxTimeRange = 6000;
    s.SpanRule = TSpanRule::Always;
    s.RoundsToHour = false;
    s.AlwaysDateTime = true;
    s.StatusPanelWidths = kPanels;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {true, 15, 15, 15, 15, 15, 2};
    s.HtmlWidth = 700;
    s.CalendarEvents = {{"Date", "{EclType_calc} solar eclipse (Saros {SarosNum})"}};
    return s;
}

TTableSpec MakeTable09() {
    TTableSpec s{};
    s.Number = 9;
    s.TableName = "Table_09";
    s.FormName = "TForm_09";
    s.Title = "Five Millennium Canon of Lunar Eclipses";
    s.HelpKeyword = "Lunar eclipses";
    s.InitialOrder = "JD asc";
    s.PositionField = "JD";
    s.TimeField = TTimeField::JulianDay;
    s.LocateRule = TLocateRule::CentredCenturies;
    s.HeaderClickTogglesOrder = false;
    s.StoredFields = {{"CatNo", I},       {"JD", R},          {"deltaT", I},     {"LunaNum", I},
                      {"SarosNum", I},    {"EclType", T},     {"Gamma", R},      {"Latitude", I},
                      {"Longitude", I},   {"QSE", T},         {"MagPen", R},     {"MagUmbra", R},
                      {"DurationPen", T}, {"DurationPar", T}, {"DurationTot", T}};
    s.Columns = {
        {"CatNo", "No.", A::Left, 40, "", C::Navy, Of(K::StoredInteger, "CatNo")},
        {"JD_calc", "JD", A::Right, 84, "#.0000", C::Navy, Of(K::JulianDay, "JD")},
        {"Date", "Date/Time", A::Right, 105, "", C::Navy, Of(K::Date, "JD")},
        {"LunaNum", "Lunation", A::Right, 48, "", C::Navy, Of(K::StoredInteger, "LunaNum")},
        {"SarosNum", "Saros", A::Right, 38, "", C::Navy, Of(K::StoredInteger, "SarosNum")},
        {"EclType_calc", "Eclipse type", A::Left, 65, "", C::Navy, Of(K::LunarEclipseType, "EclType")},
        {"MagPen_calc", "Mag (pen.)", A::Right, 67, "0.0000", C::Navy, Of(K::EclipseRatio, "MagPen")},
        {"MagUmbra_calc", "Mag (umb.)", A::Right, 64, "0.0000", C::Navy, Of(K::EclipseRatio, "MagUmbra")},
        {"Gamma_calc", "Gamma", A::Right, 48, "0.0000", C::Navy, Of(K::EclipseRatio, "Gamma")},
        {"DurationPen", "Dur. (pen.)", A::Right, 64, "", C::Navy, Of(K::Text, "DurationPen")},
        {"DurationPar", "Dur. (par.)", A::Right, 64, "", C::Navy, Of(K::Text, "DurationPar")},
        {"DurationTot", "Dur. (tot.)", A::Right, 64, "", C::Navy, Of(K::Text, "DurationTot")},
        {"QSE", "QSE", A::Right, 33, "", C::Navy, Of(K::Text, "QSE")},
        {"Latitude_calc", "Lat", A::Right, 45, "", C::Navy,
         Scaled(Of(K::GeoLatitude, "Latitude"), kStoredLunarGeoScale)},
        {"Longitude_calc", "Lon", A::Right, 45, "", C::Navy,
         Scaled(Of(K::GeoLongitude, "Longitude", "deltaT", "JD"), kStoredLunarGeoScale)},
        {"Remark", "Remark", A::Left, 280, "", C::Navy, Of(K::LunarEclipseRemark, "EclType")},
    };
    s.HeaderRows = 1;
    s.HeaderSorts = {{0, "JD"},          {1, "JD"},           {2, "JD"},          {3, "JD"},
                     {4, "SarosNum,JD"}, {6, "MagPen"},       {7, "MagUmbra"},    {8, "Gamma"},
                     {9, "DurationPen"}, {10, "DurationPar"}, {11, "DurationTot"}};
    s.SortChoices = {{"Date/Time", "JD"},
                     {"Saros series", "SarosNum,JD"},
                     {"Mag. (penumra)", "MagPen"},
                     {"Mag. (umbra)", "MagUmbra"},
                     {"Gamma", "Gamma"},
                     {"Dur. (penumbra)", "DurationPen"},
                     {"Dur. (umbra)", "DurationPar"},
                     {"Dur. (total)", "DurationTot"}};
    s.StatusCaptions = {{"JD", "Date/time"},
                        {"SarosNum,JD", "Saros series"},
                        {"MagUmbra", "Mag. (umbra)"},
                        {"MagPen", "Mag. (penumbra)"},
                        {"Gamma", "Gamma"},
                        {"DurationPen", "Duration (pen)"},
                        {"DurationPar", "Duration (par)"},
                        {"DurationTot", "Duration (tot)"}};
    s.Selection = TSelectionKind::LunarEclipses;
    s.SelectionRules = &NewSelectionRules<LunarEclipseSelection>;
    s.BodyCodeLow = -1;
    s.BodyCodeHigh = -1;
    s.InitialEclTypes = TEclTypes::FromValue(15);
    s.InitialSaros = -100;
    s.EclTypeItems = {etTotal, etPartial, etPenumbral};
    s.MaxTimeRange = 6000;
    s.SpanRule = TSpanRule::Always;
    s.RoundsToHour = false;
    s.AlwaysDateTime = true;
    s.StatusPanelWidths = kPanels;
    s.StatusPanelsCentred = true;
    s.SortActionCaption = kSortEllipsis;
    s.Report = {true, 10, 10, 15, 15, 16, 2};
    s.HtmlWidth = 700;
    s.CalendarEvents = {{"Date", "{EclType_calc} lunar eclipse (Saros {SarosNum})"}};
    return s;
}

// Decimals of a display format such as "0.00" or "#.000": the characters after the point.
int DecimalsOf(std::string_view format) {
    const auto point = format.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(format.size() - point - 1);
}

// Resolves the cells' field names to positions; a name the table does not store is a fault here.
void ResolveCells(TTableSpec& s) {
    for (TColumnSpec& c : s.Columns) {
        c.Decimals = DecimalsOf(c.DisplayFormat);
        for (std::size_t i = 0; i < c.Cell.Fields.size(); ++i) {
            if (c.Cell.Fields[i].empty()) continue;
            c.Cell.At[i] = StoredFieldIndex(s, c.Cell.Fields[i]);
            if (c.Cell.At[i] < 0)
                throw Error(std::string(s.FormName) + ": no stored field " + std::string(c.Cell.Fields[i]));
        }
    }
}

// The chart of a window: the columns that hold numbers a chart can show against time, the column
// whose text names a row's series and the column of the instant. Columns that only tell the
// instant, the body or a code (JD, date, lunation, Saros, remarks) are not among the quantities.
struct TTableChart {
    std::vector<TChartQuantity> Quantities;
    int SeriesColumn = 0;
    int InstantColumn = 2;
    TTableSpec::TChartSplit Split{};
};

constexpr std::string_view kDeg = "deg";
constexpr std::string_view kAU = "AU";
constexpr std::string_view kSeconds = "s";
constexpr std::string_view kDays = "days";
constexpr std::string_view kMag = "mag";

// Windows 00 and 03 share their layout but for window 00's T/O column before the instants.
TTableChart ConjunctionChart(bool opposition) {
    const int c = opposition ? 0 : 1;
    TTableChart chart;
    chart.InstantColumn = 2 + c;
    chart.Quantities = {
        {opposition ? "Distance (opposition)" : "Distance (conjunction)", kAU, 6 + c},
        {opposition ? "Longitude (opposition)" : "Longitude (conjunction)", kDeg, 4 + c},
        {opposition ? "Latitude (opposition)" : "Latitude (conjunction)", kDeg, 5 + c},
    };
    if (opposition) chart.Quantities.push_back({"Magnitude", kMag, 7});
    chart.Quantities.insert(
        chart.Quantities.end(),
        {{opposition ? "Longitude (nearest to Earth)" : "Longitude (nearest/furthest)", kDeg, 9},
         {opposition ? "Latitude (nearest to Earth)" : "Latitude (nearest/furthest)", kDeg, 10},
         {opposition ? "Distance (nearest to Earth)" : "Distance (nearest/furthest)", kAU, 11},
         {"First station: days from event", kDays, 13},
         {"First station: longitude", kDeg, 14},
         {"First station: latitude", kDeg, 15},
         {"Second station: days from event", kDays, 17},
         {"Second station: longitude", kDeg, 18},
         {"Second station: latitude", kDeg, 19},
         {"Delta T", kSeconds, 3 + c}});
    return chart;
}

TTableChart ElongationChart() {
    return {{{"Elongation", kDeg, 8},
             {"Magnitude", kMag, 7},
             {"Distance", kAU, 6},
             {"Longitude", kDeg, 4},
             {"Latitude", kDeg, 5},
             {"Delta T", kSeconds, 3}}};
}

TTableChart OuterConjunctionChart() {
    return {{{"Distance (conjunction)", kAU, 6},
             {"Longitude (conjunction)", kDeg, 4},
             {"Latitude (conjunction)", kDeg, 5},
             {"Distance (furthest)", kAU, 10},
             {"Longitude (furthest)", kDeg, 8},
             {"Latitude (furthest)", kDeg, 9},
             {"Delta T", kSeconds, 3}}};
}

TTableChart ApsidesChart() {
    return {{{"Distance", kAU, 6},
             {"Longitude", kDeg, 4},
             {"Latitude", kDeg, 5},
             {"Longitude (J2000)", kDeg, 7},
             {"Latitude (J2000)", kDeg, 8},
             {"Delta T", kSeconds, 3}},
            0,
            2,
            {9, {{"A", "aphelia"}, {"P", "perihelia"}}}};
}

// One row a year: no series column and no single instant; the four dates as days of the year.
TTableChart SeasonsChart() {
    using V = TChartValue;
    return {{{"Spring equinox (day of year)", "", 2, V::DayOfYear},
             {"Summer solstice (day of year)", "", 4, V::DayOfYear},
             {"Autumn equinox (day of year)", "", 6, V::DayOfYear},
             {"Winter solstice (day of year)", "", 8, V::DayOfYear}},
            -1,
            -1};
}

TTableChart MoonPhasesChart() {
    return {{{"Distance", "km", 6}, {"Latitude", kDeg, 5}, {"Longitude", kDeg, 4}, {"Delta T", kSeconds, 3}}};
}

TTableChart PlanetPairChart() {
    return {{{"Separation", kDeg, 11},
             {"Elongation", kDeg, 12},
             {"Longitude", kDeg, 4},
             {"Latitude (1)", kDeg, 5},
             {"Distance (1)", kAU, 6},
             {"Magnitude (1)", kMag, 7},
             {"Latitude (2)", kDeg, 8},
             {"Distance (2)", kAU, 9},
             {"Magnitude (2)", kMag, 10},
             {"Delta T", kSeconds, 3}}};
}

// The eclipse canons: one series per eclipse type (column 5); Delta T of the canon is stored only.
TTableChart SolarEclipseChart() {
    using V = TChartValue;
    return {{{"Gamma", "", 7},
             {"Magnitude", "", 6},
             {"Latitude of greatest eclipse", kDeg, 8},
             {"Longitude of greatest eclipse (west)", kDeg, 9},
             {"Sun altitude", kDeg, 10},
             {"Sun azimuth", kDeg, 11},
             {"Path width", "km", 12},
             {"Central duration", "min", 13, V::Duration},
             {"Delta T (canon)", kSeconds, -1, V::Seconds, "deltaT"}},
            5};
}

TTableChart LunarEclipseChart() {
    using V = TChartValue;
    return {{{"Gamma", "", 8},
             {"Magnitude (umbra)", "", 7},
             {"Magnitude (penumbra)", "", 6},
             {"Duration (penumbral)", "min", 9, V::Duration},
             {"Duration (partial)", "min", 10, V::Duration},
             {"Duration (total)", "min", 11, V::Duration},
             {"Latitude (Moon in zenith)", kDeg, 13},
             {"Longitude (Moon in zenith, west)", kDeg, 14},
             {"Delta T (canon)", kSeconds, -1, V::Seconds, "deltaT"}},
            5};
}

// Puts the chart into the table's description and resolves the stored fields it names.
void AddChart(TTableSpec& s, TTableChart chart) {
    s.ChartQuantities = std::move(chart.Quantities);
    s.ChartSeriesColumn = chart.SeriesColumn;
    s.ChartSplit = std::move(chart.Split);
    s.ChartInstantColumn = chart.InstantColumn;
    for (TChartQuantity& q : s.ChartQuantities) {
        if (q.Field.empty()) continue;
        q.At = StoredFieldIndex(s, q.Field);
        if (q.At < 0) throw Error(std::string(s.FormName) + ": no stored field " + std::string(q.Field));
    }
}

// Fills in what all windows share.
TTableSpec Finish(TTableSpec s, TTableChart chart) {
    ResolveCells(s);
    AddChart(s, std::move(chart));
    if (s.DataSelectionCaption.empty()) {
        s.DataSelectionCaption = kDataSelection;
        s.DataSelectionHint = kDataSelectionHint;
    }
    if (s.Selection != TSelectionKind::SolarEclipses && s.Selection != TSelectionKind::LunarEclipses)
        s.InitialSaros = -100;
    return s;
}

const std::array<TTableSpec, kTableCount>& Catalogue() {
    // Built once on first use and never changed afterwards.
    static const std::array<TTableSpec, kTableCount> tables{
        Finish(MakeTable00(), ConjunctionChart(false)), Finish(MakeTable01(), ElongationChart()),
        Finish(MakeTable02(), OuterConjunctionChart()), Finish(MakeTable03(), ConjunctionChart(true)),
        Finish(MakeTable04(), ApsidesChart()),          Finish(MakeTable05(), SeasonsChart()),
        Finish(MakeTable06(), MoonPhasesChart()),       Finish(MakeTable07(), PlanetPairChart()),
        Finish(MakeTable08(), SolarEclipseChart()),     Finish(MakeTable09(), LunarEclipseChart())};
    return tables;
}

}  // namespace

const TTableSpec& TableSpec(int number) {
    if (number < 0 || number >= kTableCount)
        throw Error("There is no event table number " + std::to_string(number) + ".");
    return Catalogue()[static_cast<std::size_t>(number)];
}

int StoredFieldIndex(const TTableSpec& definition, std::string_view name) {
    for (std::size_t i = 0; i < definition.StoredFields.size(); ++i)
        if (EqualsIgnoringCase(definition.StoredFields[i].Name, name)) return static_cast<int>(i);
    return -1;
}

std::string_view HeaderSortField(const TTableSpec& definition, int column) {
    for (const auto& h : definition.HeaderSorts)
        if (h.Column == column) return h.Field;
    return {};
}

std::string_view StatusCaption(const TTableSpec& definition, std::string_view field) {
    for (const auto& c : definition.StatusCaptions)
        if (c.Field == field) return c.Caption;
    return {};
}

bool IsSafeOrder(const TTableSpec& definition, std::string_view order) {
    const auto blank = order.find(' ');
    if (blank == std::string_view::npos) return false;
    const auto field = order.substr(0, blank);
    const auto direction = order.substr(blank + 1);
    if (!EqualsIgnoringCase(direction, "asc") && !EqualsIgnoringCase(direction, "desc")) return false;
    // The database matches field names without regard to case, and so does this check.
    for (const auto& h : definition.HeaderSorts)
        if (EqualsIgnoringCase(h.Field, field)) return true;
    for (const auto& c : definition.SortChoices)
        if (EqualsIgnoringCase(c.Field, field)) return true;
    return false;
}

double LargestSpan(const TTableSpec& definition, const TBodies& bodies, const TBodyCombinations& pairs) {
    switch (definition.SpanRule) {
        case TSpanRule::Always:
            return definition.MaxTimeRange;
        case TSpanRule::OnlyWithMercury:
            return bodies.Contains(0) ? definition.MaxTimeRange : 0.0;
        case TSpanRule::ByPairs: {
            bool mercury = false;
            bool venus = false;
            for (const auto& p : kBodyPairs) {
                if (!pairs.Contains(p.Code)) continue;
                mercury = mercury || p.Body1 == 0 || p.Body2 == 0;
                venus = venus || p.Body1 == 1 || p.Body2 == 1;
            }
            return mercury ? 2000.0 : venus ? 3000.0 : 6000.0;
        }
    }
    return 0.0;
}

}  // namespace corvane
