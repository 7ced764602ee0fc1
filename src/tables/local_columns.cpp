#include "tables/local_columns.hpp"

#include <array>
#include <cmath>

#include "timecore/body_names.hpp"
#include "timecore/calendar.hpp"
#include "timecore/error.hpp"
#include "timecore/formatting.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

TLocalSky::TLocalSky(sky::UserPlace place, std::string epheDir)
    : place_(std::move(place)), eph_(std::move(epheDir)), circumstances_(eph_, place_.where) {}

std::string TLocalSky::GroupCaption() const {
    if (!place_.name.empty()) return "Seen from " + place_.name;
    const double lat = place_.where.lat, lon = place_.where.lon;
    return "Seen from " + FormatFixed(std::fabs(lat), 2) + (lat < 0 ? "S " : "N ") +
           FormatFixed(std::fabs(lon), 2) + (lon < 0 ? "W" : "E");
}

double TLocalSky::Altitude(int bodyCode, double jdUT) {
    const std::pair<int, long long> key{bodyCode, std::llround(jdUT * 1e7)};
    if (auto it = altitudes_.find(key); it != altitudes_.end()) return it->second;
    const double alt = sky::ApparentAltitude(bodyCode, jdUT, place_.where);
    altitudes_.emplace(key, alt);
    return alt;
}

namespace {

using A = TAlignment;

double UT(const TLocalEvent& e) {
    return e.JdTT - e.DeltaTDays;
}

TLocalValue Number(double value, int decimals) {
    if (std::isnan(value)) return {};
    return {value, FormatFixed(value, decimals)};
}

// An instant (UT) in the table's time scale with seconds, as "2024-04-08  18:17:20".
TLocalValue ShownTime(const TLocalEvent& e, double jdUT) {
    const double shown = e.UseET ? jdUT + e.DeltaTDays : jdUT;
    return {jdUT, FormatCalDateTime(JDToCalDate(shown, 0), cdpDateTime, true)};
}

TLocalValue LocalTime(TLocalSky& sky, double jdUT) {
    return {jdUT, sky.LocalTime(jdUT)};
}

// A duration in seconds as the canon writes its durations: "04m12s", "01h02m03s".
std::string DurationText(double seconds) {
    const long long s = std::llround(seconds);
    const auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string text = s >= 3600 ? two(s / 3600) + "h" : std::string();
    return text + two(s / 60 % 60) + "m" + two(s % 60) + "s";
}

// --- solar eclipses (window 08)

const sky::LocalSolar& Solar(TLocalSky& sky, const TLocalEvent& e) {
    return sky.Solar(e.JdTT, e.DeltaTDays);
}

constexpr std::array<std::string_view, 4> kSolarTypes{"not seen", "partial", "annular", "total"};

TLocalValue SolarType(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn&) {
    const auto t = static_cast<std::size_t>(Solar(sky, e).type);
    return {static_cast<double>(t), std::string(kSolarTypes[t])};
}

// The other solar columns are empty where the eclipse is not seen.
template <double sky::LocalSolar::*Member>
TLocalValue SolarNumber(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn& c) {
    const sky::LocalSolar& s = Solar(sky, e);
    if (s.type == sky::LocalSolarType::NotSeen) return {};
    return Number(s.*Member, c.Decimals);
}

TLocalValue SolarMaximumLocal(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn&) {
    const sky::LocalSolar& s = Solar(sky, e);
    if (s.type == sky::LocalSolarType::NotSeen) return {};
    return LocalTime(sky, s.maximumUT);
}

TLocalValue SolarMaximumShown(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn&) {
    const sky::LocalSolar& s = Solar(sky, e);
    if (s.type == sky::LocalSolarType::NotSeen) return {};
    return ShownTime(e, s.maximumUT);
}

TLocalValue SolarCentral(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn&) {
    const sky::LocalSolar& s = Solar(sky, e);
    if (s.centralSeconds <= 0) return {};
    return {s.centralSeconds, DurationText(s.centralSeconds)};
}

// --- lunar eclipses (window 09)

const sky::LocalLunar& Lunar(TLocalSky& sky, const TLocalEvent& e) {
    return sky.Lunar(e.JdTT, e.DeltaTDays);
}

TLocalValue LunarGreatestLocal(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn&) {
    return LocalTime(sky, Lunar(sky, e).greatestUT);
}

TLocalValue LunarAltitudeGreatest(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn& c) {
    return Number(Lunar(sky, e).altitudeGreatest, c.Decimals);
}

template <double sky::LocalLunar::*Member>
TLocalValue LunarUmbralAltitude(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn& c) {
    const sky::LocalLunar& l = Lunar(sky, e);
    if (!l.umbral) return {};
    return Number(l.*Member, c.Decimals);
}

constexpr std::array<std::string_view, 3> kLunarSeen{"not seen", "in part", "whole"};

TLocalValue LunarSeenText(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn&) {
    const auto s = static_cast<std::size_t>(Lunar(sky, e).seen);
    return {static_cast<double>(s), std::string(kLunarSeen[s])};
}

// --- the other events (windows 00 .. 07)

TLocalValue EventLocalTime(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn&) {
    return LocalTime(sky, UT(e));
}

TLocalValue BodyAltitude(TLocalSky& sky, const TLocalEvent& e, const TLocalColumn& c) {
    return Number(sky.Altitude(e.Body, UT(e)), c.Decimals);
}

// --- the lists

constexpr std::string_view kDeg = "deg";

TLocalColumn LocalTimeColumn(std::string_view field, std::string_view header, std::string_view instant) {
    return {field, header, {}, header, {}, A::Right, 0, EventLocalTime, instant};
}

TLocalColumn AltitudeColumn(std::string_view field, std::string_view header, std::string_view caption,
                            std::string_view instant, std::string_view bodyField, int bodyCode = -1) {
    return {field, header, {}, caption, kDeg, A::Right, 1, BodyAltitude, instant, bodyField, bodyCode};
}

std::vector<TLocalColumn> PlanetColumns() {
    return {LocalTimeColumn("LocalTime", "Local time", "JD"),
            AltitudeColumn("BodyAlt", "Body alt.", "Altitude of the body", "JD", "Body"),
            AltitudeColumn("SunAltLocal", "Sun alt.", "Altitude of the Sun", "JD", {}, bcSun)};
}

std::vector<TLocalColumn> MakeLocalColumns(int number) {
    switch (number) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return PlanetColumns();
        case 5:
            return {LocalTimeColumn("LocalSpring", "Spring (local)", "JDSpring"),
                    AltitudeColumn("SunAltSpring", "Alt. (spring)",
                                   "Altitude of the Sun at the spring equinox", "JDSpring", {}, bcSun),
                    LocalTimeColumn("LocalSummer", "Summer (local)", "JDSummer"),
                    AltitudeColumn("SunAltSummer", "Alt. (summer)",
                                   "Altitude of the Sun at the summer solstice", "JDSummer", {}, bcSun),
                    LocalTimeColumn("LocalAutumn", "Autumn (local)", "JDAutumn"),
                    AltitudeColumn("SunAltAutumn", "Alt. (autumn)",
                                   "Altitude of the Sun at the autumn equinox", "JDAutumn", {}, bcSun),
                    LocalTimeColumn("LocalWinter", "Winter (local)", "JDWinter"),
                    AltitudeColumn("SunAltWinter", "Alt. (winter)",
                                   "Altitude of the Sun at the winter solstice", "JDWinter", {}, bcSun)};
        case 6:
            return {LocalTimeColumn("LocalTime", "Local time", "JD"),
                    AltitudeColumn("MoonAlt", "Moon alt.", "Altitude of the Moon", "JD", {}, bcMoon),
                    AltitudeColumn("SunAltLocal", "Sun alt.", "Altitude of the Sun", "JD", {}, bcSun)};
        case 7:
            return {LocalTimeColumn("LocalTime", "Local time", "JD"),
                    AltitudeColumn("Alt1", "Alt. (1)", "Altitude of body 1", "JD", "Body1"),
                    AltitudeColumn("Alt2", "Alt. (2)", "Altitude of body 2", "JD", "Body2"),
                    AltitudeColumn("SunAltLocal", "Sun alt.", "Altitude of the Sun", "JD", {}, bcSun)};
        case 8:
            return {
                {"LocalType", "Local type", {}, "Local eclipse type", {}, A::Left, 0, SolarType, "JD"},
                {"LocalMag",
                 "Local mag.",
                 {},
                 "Local magnitude",
                 {},
                 A::Right,
                 3,
                 SolarNumber<&sky::LocalSolar::magnitude>,
                 "JD"},
                {"Obscuration",
                 "Obscur.",
                 {},
                 "Obscuration",
                 {},
                 A::Right,
                 3,
                 SolarNumber<&sky::LocalSolar::obscuration>,
                 "JD"},
                {"LocalMax",
                 "Max. (local)",
                 {},
                 "Local maximum (local time)",
                 {},
                 A::Right,
                 0,
                 SolarMaximumLocal,
                 "JD"},
                {"LocalMaxTime",
                 "Max. (UT)",
                 "Max. (TD)",
                 "Local maximum",
                 {},
                 A::Right,
                 0,
                 SolarMaximumShown,
                 "JD"},
                {"SunAltMax",
                 "Sun alt.",
                 {},
                 "Altitude of the Sun at the local maximum",
                 kDeg,
                 A::Right,
                 1,
                 SolarNumber<&sky::LocalSolar::sunAltitude>,
                 "JD"},
                {"SunAzMax",
                 "Sun az.",
                 {},
                 "Azimuth of the Sun at the local maximum",
                 kDeg,
                 A::Right,
                 0,
                 SolarNumber<&sky::LocalSolar::sunAzimuth>,
                 "JD"},
                {"LocalDur",
                 "Dur. (local)",
                 {},
                 "Duration of totality or annularity",
                 "s",
                 A::Right,
                 0,
                 SolarCentral,
                 "JD"},
            };
        case 9:
            return {
                {"LocalGreatest",
                 "Greatest (local)",
                 {},
                 "Greatest eclipse (local time)",
                 {},
                 A::Right,
                 0,
                 LunarGreatestLocal,
                 "JD"},
                {"MoonAltGreatest",
                 "Moon alt.",
                 {},
                 "Altitude of the Moon at greatest eclipse",
                 kDeg,
                 A::Right,
                 1,
                 LunarAltitudeGreatest,
                 "JD"},
                {"MoonAltU1",
                 "Alt. (U1)",
                 {},
                 "Altitude of the Moon at the umbral phase's begin",
                 kDeg,
                 A::Right,
                 1,
                 LunarUmbralAltitude<&sky::LocalLunar::altitudeUmbralBegin>,
                 "JD"},
                {"MoonAltU4",
                 "Alt. (U4)",
                 {},
                 "Altitude of the Moon at the umbral phase's end",
                 kDeg,
                 A::Right,
                 1,
                 LunarUmbralAltitude<&sky::LocalLunar::altitudeUmbralEnd>,
                 "JD"},
                {"LocalSeen", "Seen", {}, "Umbral phase seen", {}, A::Left, 0, LunarSeenText, "JD"},
            };
        default:
            throw Error("No table " + std::to_string(number));
    }
}

std::string WidestText(const TLocalColumn& c) {
    if (c.Value == EventLocalTime || c.Value == SolarMaximumLocal || c.Value == LunarGreatestLocal)
        return "-2000-12-31  23:59:59 +0530";  // zone abbreviations have up to five letters ("+0530")
    if (c.Value == SolarMaximumShown) return "-2000-12-31  23:59:59";
    if (c.Value == SolarType || c.Value == LunarSeenText) return "not seen";
    if (c.Value == SolarCentral) return "00m00s";  // central phases last under 13 minutes
    // Altitudes down to -90, azimuths up to 360, magnitudes and obscurations below 10.
    const std::string whole = c.Unit == kDeg ? "-000" : "0";
    return c.Decimals > 0 ? whole + "." + std::string(static_cast<std::size_t>(c.Decimals), '0') : whole;
}

int FieldAt(const TTableSpec& definition, std::string_view field) {
    if (field.empty()) return -1;
    const int at = StoredFieldIndex(definition, field);
    if (at < 0) throw Error(std::string(definition.FormName) + ": no stored field " + std::string(field));
    return at;
}

std::vector<TLocalColumn> ResolvedColumns(int number) {
    std::vector<TLocalColumn> columns = MakeLocalColumns(number);
    const TTableSpec& definition = TableSpec(number);
    for (TLocalColumn& c : columns) {
        c.InstantAt = FieldAt(definition, c.InstantField);
        c.BodyAt = FieldAt(definition, c.BodyField);
        c.Widest = WidestText(c);
    }
    return columns;
}

TSeenRule MakeSeenRule(int number) {
    TSeenRule r;
    switch (number) {
        case 5:
            return r;
        case 6:
            r = {TSeenKind::BodyAtNight, "JD", {}, {}, bcMoon};
            break;
        case 7:
            r = {TSeenKind::BodyAtNight, "JD", "Body1", "Body2"};
            break;
        case 8:
            r = {TSeenKind::SolarEclipse, "JD", {}, {}};
            break;
        case 9:
            r = {TSeenKind::LunarEclipse, "JD", {}, {}};
            break;
        default:
            r = {TSeenKind::BodyAtNight, "JD", "Body", {}};
            break;
    }
    const TTableSpec& definition = TableSpec(number);
    r.InstantAt = FieldAt(definition, r.InstantField);
    r.BodyAt = FieldAt(definition, r.BodyField);
    r.Body2At = FieldAt(definition, r.Body2Field);
    return r;
}

}  // namespace

const std::vector<TLocalColumn>& LocalColumns(int number) {
    static const std::array<std::vector<TLocalColumn>, kTableCount> all = [] {
        std::array<std::vector<TLocalColumn>, kTableCount> a;
        for (int n = 0; n < kTableCount; ++n) a[static_cast<std::size_t>(n)] = ResolvedColumns(n);
        return a;
    }();
    if (number < 0 || number >= kTableCount) throw Error("No table " + std::to_string(number));
    return all[static_cast<std::size_t>(number)];
}

const TSeenRule& LocalSeenRule(int number) {
    static const std::array<TSeenRule, kTableCount> all = [] {
        std::array<TSeenRule, kTableCount> a;
        for (int n = 0; n < kTableCount; ++n) a[static_cast<std::size_t>(n)] = MakeSeenRule(n);
        return a;
    }();
    if (number < 0 || number >= kTableCount) throw Error("No table " + std::to_string(number));
    return all[static_cast<std::size_t>(number)];
}

bool LocalEventSeen(TSeenKind kind, TLocalSky& sky, const TLocalEvent& event) {
    switch (kind) {
        case TSeenKind::SolarEclipse:
            return sky.Solar(event.JdTT, event.DeltaTDays).type != sky::LocalSolarType::NotSeen;
        case TSeenKind::LunarEclipse:
            return sky.Lunar(event.JdTT, event.DeltaTDays).penumbralSeen;
        case TSeenKind::BodyAtNight: {
            const double ut = UT(event);
            // The Sun first: in most rows it rules the event out and spares the body's position.
            if (!(sky.Altitude(bcSun, ut) < -6.0)) return false;
            if (!(sky.Altitude(event.Body, ut) > 0.0)) return false;
            return event.Body2 < 0 || sky.Altitude(event.Body2, ut) > 0.0;
        }
        case TSeenKind::None:
            break;
    }
    return false;
}

}  // namespace corvane
