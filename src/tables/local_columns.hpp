#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sky/local_circumstances.hpp"
#include "sky/sky_ephemeris.hpp"
#include "sky/user_place.hpp"
#include "tables/table_catalogue.hpp"

// The columns seen from the user's place: appended after a table's own columns once a place is
// set, computed with the Swiss Ephemeris only for the rows that are asked for, at the table's Delta
// T. The tables program's grid, its printing, the exports and qel-cli all read them through the
// event table (EventTable::LocalColumnCount, LocalCell, LocalNumber).
namespace corvane {

// The astronomy of one place, with what was computed kept for the next time it is asked for.
// The Swiss Ephemeris keeps global state: use it from one thread only.
class TLocalSky {
  public:
    explicit TLocalSky(sky::UserPlace place, std::string epheDir = sky::kDefaultEpheDir);

    const sky::UserPlace& Place() const { return place_; }
    // "Seen from Berlin"; without a name, the coordinates ("Seen from 52.52N 13.40E").
    std::string GroupCaption() const;

    // The eclipse of a canon row (greatest phase at jdTT) seen from the place, at Delta T in days.
    const sky::LocalSolar& Solar(double jdTT, double deltaTDays) {
        return circumstances_.Solar(jdTT, deltaTDays);
    }
    const sky::LocalLunar& Lunar(double jdTT, double deltaTDays) {
        return circumstances_.Lunar(jdTT, deltaTDays);
    }
    // Apparent altitude in degrees of a body of the event tables (body code: Mercury 0 .. Sun 10)
    // at an instant in UT; NaN for a body that has no place in the sky of the Earth (the Earth).
    double Altitude(int bodyCode, double jdUT);
    // The instant (UT) in the civil time of the place, with seconds and the zone's abbreviation.
    std::string LocalTime(double jdUT) const { return sky::FormatLocalTime(place_, jdUT); }
    // How many eclipses and altitudes were computed so far.
    std::size_t ComputedCount() const { return circumstances_.CachedCount() + altitudes_.size(); }

  private:
    sky::UserPlace place_;
    sky::SkyEphemeris eph_;
    sky::LocalCircumstances circumstances_;
    struct KeyHash {
        std::size_t operator()(const std::pair<int, long long>& k) const noexcept {
            return std::hash<long long>()(k.second * 31 + k.first);
        }
    };
    std::unordered_map<std::pair<int, long long>, double, KeyHash> altitudes_;
};

// One event of a row as a local column reads it.
struct TLocalEvent {
    double JdTT = 0;        // the stored instant (TD)
    double DeltaTDays = 0;  // the table's Delta T at that instant
    int Body = -1;          // body code of the column's body; -1: none
    int Body2 = -1;         // the second body of a planetary conjunction (the filter); -1: none
    bool UseET = false;     // the table shows TD
};

// What a local column computes for one event: a number for sorting, charts and the filter (NaN
// when the cell is empty) and the cell's text.
struct TLocalValue {
    double Number = std::numeric_limits<double>::quiet_NaN();
    std::string Text;
};

struct TLocalColumn;
using TLocalValueFn = TLocalValue (*)(TLocalSky& sky, const TLocalEvent& event, const TLocalColumn& column);

struct TLocalColumn {
    std::string_view Field;     // name for exports and charts ("LocalMag")
    std::string_view Header;    // header text in UT (the lower row in two-row grids)
    std::string_view HeaderTD;  // header text in TD; empty: as in UT
    std::string_view Caption;   // longer name for charts, the sort caption and help
    std::string_view Unit;      // "deg", "s", ...; empty for texts and plain numbers
    TAlignment Alignment;
    int Decimals;                     // of numbers shown
    TLocalValueFn Value;              // computes the cell
    std::string_view InstantField;    // stored field of the event's instant ("JD", "JDSpring")
    std::string_view BodyField = {};  // stored field of the body code ("Body", "Body1"); empty: BodyCode
    int BodyCode = -1;                // the body when no field names it (Sun 10, Moon 9); -1: none
    int InstantAt = -1;               // positions of the fields (filled in when the list is built)
    int BodyAt = -1;
    // The widest text a cell can show (filled in when the list is built): columns and pages are
    // sized by it without computing every row.
    std::string Widest = {};
};

// The local columns of table `number` (0 .. 9), in the order they follow the table's own columns.
const std::vector<TLocalColumn>& LocalColumns(int number);

// Which events of a table count as seen from the place.
enum class TSeenKind {
    None,          // the equinoxes and solstices (window 05): no event one sees
    SolarEclipse,  // some phase seen while the Sun is up
    LunarEclipse,  // the Moon up during some of the penumbral or umbral phase
    BodyAtNight,   // the body (both bodies of a planetary conjunction) above the horizon and the Sun
                   // more than 6 degrees below it
};

struct TSeenRule {
    TSeenKind Kind = TSeenKind::None;
    std::string_view InstantField;  // stored field of the instant
    std::string_view BodyField;     // stored field of the body; empty: BodyCode
    std::string_view Body2Field;    // the second body (window 07)
    int BodyCode = -1;
    int InstantAt = -1, BodyAt = -1, Body2At = -1;  // positions (filled in when built)
};

const TSeenRule& LocalSeenRule(int number);

// Whether the event is seen from the place by the rule's kind (Body and Body2 of the event as the
// rule reads them).
bool LocalEventSeen(TSeenKind kind, TLocalSky& sky, const TLocalEvent& event);

}  // namespace corvane
