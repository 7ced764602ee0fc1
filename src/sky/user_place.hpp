#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sky/local_circumstances.hpp"

// The user's place: where the local columns are computed for and whose civil time they show.
namespace corvane::sky {

struct UserPlace {
    std::string name;
    Place where;       // degrees north and east, metres
    std::string zone;  // a time zone of the tz database ("Europe/Berlin"); empty: local mean time
    bool operator==(const UserPlace&) const = default;
};

// Reads a latitude or longitude: a decimal number in degrees, north and east positive as maps give
// them, or unsigned with a letter N/S (latitude) or E/W (longitude) before or after it ("52.52N",
// "W 74.0"). Throws Error with a message naming the field when the text is not one, or out of range.
double ParseLatitude(std::string_view text);
double ParseLongitude(std::string_view text);

// Reads "LAT,LON[,ELEV][,ZONE]" (the command line's form); the elevation in metres. Throws Error.
UserPlace ParsePlaceArgument(std::string_view text);

// Checks a place as the settings dialog and the documents take it; returns the message for the
// first fault, empty when the place is sound. An unknown time zone is a fault.
std::string CheckPlace(const UserPlace& place);

// One zone city of the tz database's zone1970.tab: the city named after the zone's last part.
struct ZoneCity {
    std::string name;       // "New York", "Berlin"
    std::string zone;       // "America/New_York"
    std::string countries;  // "US", "DE,DK,NO,SE,SJ"
    double lat = 0, lon = 0;
};

// Default place of Debian's tzdata table.
inline constexpr const char* kZone1970Tab = "/usr/share/zoneinfo/zone1970.tab";

// The cities of a zone1970.tab file, sorted by name; lines that are not entries are skipped.
// Throws Error when the file cannot be read.
std::vector<ZoneCity> ReadZoneCities(const std::string& file = kZone1970Tab);

// The civil time at a place at an instant: its offset from UT in seconds and the zone's abbreviation
// for it. Before the zone's first rule (and without a zone) the place's own local mean time, from its
// longitude ("LMT").
struct CivilOffset {
    long long seconds = 0;
    std::string abbreviation;
};
CivilOffset CivilOffsetAt(const UserPlace& place, double jdUT);

// An instant (Julian day, UT) as the civil time at the place, in the tables' one date layout with
// seconds and the zone's abbreviation: "2024-04-08  13:40:40 CDT".
std::string FormatLocalTime(const UserPlace& place, double jdUT);

}  // namespace corvane::sky
