#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sky/geo.hpp"

// Coastlines and country borders for the maps: the CIA World Data Bank II as Debian's marble-data
// package ships it (public domain, to an arc minute, a few hundred kilobytes). Each .PNT file is a
// list of little-endian 16-bit triples (code, latitude, longitude), angles in arc minutes; a code
// of 1000 or more starts a new line.
namespace corvane::sky {

inline constexpr const char* kWorldOutlinesDir = "/usr/share/marble/data/mwdbii";

struct WorldOutlines {
    std::vector<Polyline> coasts;   // continents, islands and lakes
    std::vector<Polyline> borders;  // between countries
};

// The lines of one file; throws corvane::Error for a file that cannot be read or is no such list.
std::vector<Polyline> ReadWorldDataBankLines(const std::filesystem::path& file);

// Coasts (PCOAST, PISLAND, PLAKE) and borders (PDIFFBORDER) of a folder; missing files leave
// their part empty (the map is drawn without them and says so).
WorldOutlines ReadWorldOutlines(const std::filesystem::path& folder = kWorldOutlinesDir);

}  // namespace corvane::sky
