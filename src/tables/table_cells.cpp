// The calculated cells of the ten tables: what each column shows for one stored row. The catalogue
// says for every column which kind of cell it is and which stored fields it reads.
#include <cmath>
#include <cstdlib>
#include <span>

#include "tables/event_table.hpp"
#include "timecore/ascii_text.hpp"
#include "timecore/body_names.hpp"
#include "timecore/number_text.hpp"
#include "timecore/stored_scalings.hpp"

namespace corvane {
namespace {

// The texts of one character of a stored eclipse code.
struct CodeText {
    char Code;
    std::string_view Text;
};

constexpr CodeText kSolarTypes[] = {{'T', "total"}, {'A', "annular"}, {'H', "hybrid"}, {'P', "partial"}};
constexpr CodeText kSolarRemarks[] = {
    {'m', "middle eclipse of Saros series"},
    {'n', "central eclipse, no northern limit"},
    {'s', "central eclipse, no southern limit"},
    {'+', "non-central eclipse, no northern limit"},
    {'-', "non-central eclipse, no southern limit"},
    {'2', "hybrid path begins total"},
    {'3', "hybrid path begins annular"},
    {'b', "Saros series begins"},
    {'e', "Saros series ends"},
};
constexpr CodeText kLunarTypes[] = {{'T', "total"}, {'P', "partial"}, {'N', "penumbral"}};
constexpr CodeText kLunarRemarks[] = {
    {'m', "middle eclipse of Saros series"},
    {'*', "total penumbral lunar eclipse"},
    {'+', "central total eclipse, Moon's center passes north of shadow axis"},
    {'-', "central total eclipse, Moon's center passes south of shadow axis"},
    {'b', "Saros series begins (first penumbral eclipse in series)"},
    {'e', "Saros series ends (last penumbral eclipse in series)"},
};

// The text of character `position` of a stored eclipse code (blanks around the code ignored: the
// first character is the type, the second the remark); empty when absent or unknown.
std::string EclipseCodeText(std::string_view code, std::size_t position, std::span<const CodeText> texts) {
    code = TrimControlsAndBlanks(code);
    if (code.size() <= position) return {};
    for (const CodeText& t : texts)
        if (t.Code == code[position]) return std::string(t.Text);
    return {};
}

// Transit or occultation: latitude under 16 arcminutes, "T" in front of the Sun (distance under
// 1 AU), "O" behind it.
std::string TransitOrOccultation(std::int64_t latitude, std::int64_t distance) {
    const double minutes = std::fabs(static_cast<double>(latitude)) * 60.0 / kStoredAngleScale;
    const double au = static_cast<double>(distance) / kStoredDistanceScale;
    if (minutes < 16 && au < 1) return "T";
    if (minutes < 16 && au > 1) return "O";
    return {};
}

// The elongation is stored as a full circle: above 180 degrees it lies east of the Sun.
std::string ElongationText(std::int64_t stored, bool side) {
    const double e = static_cast<double>(stored) / kStoredAngleScale;
    const bool east = e > 180;
    if (side) return east ? "E" : "W";
    return FormatFixed(std::nearbyintl(east ? 360.0L - e : e), 0);
}

// Geographic latitude with one decimal and N/S.
std::string LatitudeText(long double degrees) {
    return degrees < 0 ? FormatFixed(-degrees, 1) + "S" : FormatFixed(degrees, 1) + "N";
}

// Geographic longitude (positive west) with one decimal and W/E.
std::string LongitudeText(long double degrees) {
    return degrees >= 0 ? FormatFixed(degrees, 1) + "W" : FormatFixed(-degrees, 1) + "E";
}

long double Unscaled(std::int64_t stored, double scale) {
    return static_cast<long double>(stored) / static_cast<long double>(scale);
}

}  // namespace

// The shown instant: TD as stored, or UT; the planetary windows round it to the whole hour.
long double EventTable::ShownInstant(int field, int row) const {
    long double jd = result_.Real(field, row);
    if (!state_.UseET) jd = deltaT_.TDToUT(jd);
    if (spec_->RoundsToHour) jd = std::nearbyintl(jd * 24.0L) / 24.0L;
    return jd;
}

std::string EventTable::DateCell(int field, int row) const {
    const long double jd = ShownInstant(field, row);
    if (spec_->AlwaysDateTime) return FormatDateTime(dtfDateTime, jd, false) + " ";
    return formats_->FormatDateTime(jd, spec_->RoundsToHour) + " ";
}

std::string EventTable::AngleCell(const TCellRule& rule, int row) const {
    const int f = rule.At[0];
    if (rule.Kind == TCellKind::AngleOrEmpty && result_.IsNull(f, row)) return {};
    std::int64_t stored = result_.Integer(f, row);
    // A common longitude may be stored negative; it is shown as 0 .. 360.
    if (rule.Kind == TCellKind::FullCircleAngle && stored < 0)
        stored += static_cast<std::int64_t>(kStoredFullCircle);
    return formats_->FormatAngle(static_cast<double>(stored) / kStoredAngleScale);
}

// Stations: a body without stations (window 03 shows them for Mars, Jupiter and Saturn only) has one
// blank for their dates; a station instant not above 1 means none was found and leaves the cell
// empty rather than showing the date of JD 0. The angles follow the first station.
std::string EventTable::StationCell(const TColumnSpec& column, int row) const {
    const TCellRule& rule = column.Cell;
    const bool date = rule.Kind == TCellKind::StationDate;
    const int bodyField = rule.At[date ? 1 : 2];
    const TBodies& withStations = spec_->Stations.Bodies;
    const bool hasStations =
        withStations.Empty() || withStations.Contains(static_cast<int>(result_.Integer(bodyField, row)));
    if (date) {
        if (!hasStations) return " ";
        return result_.Real(rule.At[0], row) > 1 ? DateCell(rule.At[0], row) : std::string();
    }
    return hasStations && result_.Real(rule.At[1], row) > 1 ? AngleCell(rule, row) : std::string();
}

std::string EventTable::EclipseCell(const TColumnSpec& column, int row) const {
    const TCellRule& rule = column.Cell;
    const int f = rule.At[0];
    switch (rule.Kind) {
        case TCellKind::SolarEclipseType:
            return EclipseCodeText(result_.Text(f, row), 0, kSolarTypes);
        case TCellKind::SolarEclipseRemark:
            return EclipseCodeText(result_.Text(f, row), 1, kSolarRemarks);
        case TCellKind::LunarEclipseType:
            return EclipseCodeText(result_.Text(f, row), 0, kLunarTypes);
        case TCellKind::LunarEclipseRemark:
            return EclipseCodeText(result_.Text(f, row), 1, kLunarRemarks);
        case TCellKind::GeoLatitude:
            return LatitudeText(Unscaled(result_.Integer(f, row), rule.Scale));
        case TCellKind::GeoLongitude: {
            // The canon's longitude belongs to its own Delta T; shift it by the difference to ours.
            const long double correction =
                static_cast<long double>(result_.Integer(rule.At[1], row)) / 86400.0L -
                deltaT_.DeltaT(result_.Real(rule.At[2], row));
            return LongitudeText(Unscaled(result_.Integer(f, row), rule.Scale) + correction * 360.0L);
        }
        default:
            return {};
    }
}

std::string EventTable::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return {};
    const TColumnSpec& c = spec_->Columns[static_cast<std::size_t>(column)];
    const int f = c.Cell.At[0];
    const TEventResult& res = result_;
    switch (c.Cell.Kind) {
        case TCellKind::Body:
            return BodyName(static_cast<std::int32_t>(res.Integer(f, row)));
        case TCellKind::BodyPair:
            return BodyName(static_cast<std::int32_t>(res.Integer(f, row))) + "-" +
                   BodyName(static_cast<std::int32_t>(res.Integer(c.Cell.At[1], row)));
        case TCellKind::Phase:
            return std::string(PhaseName(static_cast<long>(res.Integer(f, row))));
        case TCellKind::TransitOccultation:
            return TransitOrOccultation(res.Integer(f, row), res.Integer(c.Cell.At[1], row));
        case TCellKind::JulianDay:
            return FormatFixed(ShownInstant(f, row), c.Decimals);
        case TCellKind::Date:
            return DateCell(f, row);
        case TCellKind::StoredReal:
            return res.IsNull(f, row) ? std::string() : FormatFixed(res.Real(f, row), c.Decimals);
        case TCellKind::StoredInteger:
            return res.IsNull(f, row) ? std::string() : std::to_string(res.Integer(f, row));
        case TCellKind::WholeNumber:
            return FormatFixed(static_cast<long double>(res.Integer(f, row)), 0);
        case TCellKind::Year:
            return res.IsNull(f, row) ? std::string() : FormatGeneral(res.Real(f, row), 15);
        case TCellKind::Text:
            return std::string(res.Text(f, row));
        case TCellKind::Angle:
        case TCellKind::AngleOrEmpty:
        case TCellKind::FullCircleAngle:
            return AngleCell(c.Cell, row);
        case TCellKind::Distance:
            return FormatFixed(Unscaled(res.Integer(f, row), kStoredDistanceScale), c.Decimals);
        case TCellKind::Magnitude:
            return FormatFixed(Unscaled(res.Integer(f, row), kStoredMagnitudeScale), c.Decimals);
        case TCellKind::EclipseRatio:
            return FormatFixed(res.Real(f, row) / static_cast<long double>(kStoredEclipseScale), c.Decimals);
        case TCellKind::StationDate:
        case TCellKind::StationAngle:
            return StationCell(c, row);
        case TCellKind::ElongationAngle:
        case TCellKind::ElongationSide:
            return ElongationText(res.Integer(f, row), c.Cell.Kind == TCellKind::ElongationSide);
        default:
            return EclipseCell(c, row);
    }
}

}  // namespace corvane
