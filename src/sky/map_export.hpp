#pragma once

#include <ostream>
#include <string>

#include "sky/lunar_visibility.hpp"
#include "sky/solar_path.hpp"

// The geometry of an eclipse map as files that map programs open: KML (lines coloured by the
// eclipse's type) and GeoJSON (a FeatureCollection; every feature carries the eclipse's catalogue
// number, date and type). Lines and polygons are cut at the date line.
namespace corvane::sky {

enum class MapFormat { Kml, GeoJson };

struct EclipseLabel {
    int table = 8;  // 8 solar, 9 lunar
    int catalogueNumber = 0;
    std::string date;  // as the table shows it, in UT
    std::string type;  // "total", "annular", "hybrid", "partial", "penumbral"
};

void WriteSolarMap(const SolarPath& path, const EclipseLabel& label, MapFormat format, std::ostream& out);
void WriteLunarMap(const LunarVisibility& visibility, const EclipseLabel& label, MapFormat format,
                   std::ostream& out);

// "kml" or "geojson" (any case); false for anything else.
bool MapFormatFromName(const std::string& name, MapFormat& format);
const char* MapFormatExtension(MapFormat format);

// The colour of an eclipse's lines by its type, as #rrggbb.
const char* TypeColour(const std::string& type);

}  // namespace corvane::sky
