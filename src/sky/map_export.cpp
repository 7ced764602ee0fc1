#include "sky/map_export.hpp"

#include <cmath>
#include <string_view>
#include <vector>

#include "timecore/ascii_text.hpp"
#include "timecore/number_text.hpp"

namespace corvane::sky {

namespace {

// Six decimals of a degree: a tenth of a metre.
std::string Coordinate(double v) {
    std::string s = FormatFixed(v, 6);
    if (s == "-0.000000") s = "0.000000";
    return s;
}

std::string JsonText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string TimeOfDay(double jdUT) {
    const double minutes = std::round((jdUT + 0.5 - std::floor(jdUT + 0.5)) * 1440.0);
    const int m = static_cast<int>(minutes) % 1440;
    const std::string h = std::to_string(m / 60);
    const std::string mm = std::to_string(m % 60);
    return (h.size() < 2 ? "0" + h : h) + ":" + (mm.size() < 2 ? "0" + mm : mm);
}

// One named feature of the map, before it is written in either format.
struct Feature {
    std::string name;   // "central line", "northern limit of the umbral path", ...
    std::string style;  // KML style id
    std::vector<Polyline> lines;
    std::vector<GeoPolygon> polygons;
    std::vector<GeoPoint> points;
    std::vector<std::pair<std::string, std::string>> extra;  // further properties (JSON values)
};

std::vector<Polyline> Pieces(const std::vector<Polyline>& lines) {
    std::vector<Polyline> out;
    for (const Polyline& l : lines) {
        for (Polyline& p : SplitAtDateLine(l)) {
            if (p.size() >= 2) out.push_back(std::move(p));
        }
    }
    return out;
}

struct Styles {
    std::string id, lineColour;  // #rrggbb
    int width;
    std::string fillColour;  // #rrggbb or empty
    int fillAlpha;
};

std::string KmlColour(const std::string& rgb, int alpha) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out += hex[(alpha >> 4) & 0xf];
    out += hex[alpha & 0xf];
    out += rgb.substr(5, 2);
    out += rgb.substr(3, 2);
    out += rgb.substr(1, 2);
    return out;
}

void KmlCoordinates(std::ostream& out, const Polyline& line) {
    out << "<coordinates>";
    for (std::size_t k = 0; k < line.size(); ++k) {
        out << (k ? " " : "") << Coordinate(line[k].lon) << ',' << Coordinate(line[k].lat) << ",0";
    }
    out << "</coordinates>";
}

void WriteKml(const std::vector<Feature>& features, const std::vector<Styles>& styles,
              const EclipseLabel& label, std::ostream& out) {
    const std::string title = std::string(label.table == 8 ? "Solar" : "Lunar") + " eclipse " +
                              std::to_string(label.catalogueNumber) + ", " + label.date + " UT, " +
                              label.type;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n"
        << "<name>" << MarkupEscaped(title) << "</name>\n";
    for (const Styles& s : styles) {
        out << "<Style id=\"" << s.id << "\"><LineStyle><color>" << KmlColour(s.lineColour, 255)
            << "</color><width>" << s.width << "</width></LineStyle>";
        if (!s.fillColour.empty()) {
            out << "<PolyStyle><color>" << KmlColour(s.fillColour, s.fillAlpha) << "</color></PolyStyle>";
        }
        out << "</Style>\n";
    }
    for (const Feature& f : features) {
        const bool many = f.points.size() > 1;
        if (many) out << "<Folder><name>" << MarkupEscaped(f.name) << "</name>\n";
        for (std::size_t k = 0; k < std::max<std::size_t>(1, f.points.size()); ++k) {
            out << "<Placemark><name>";
            if (many)
                out << MarkupEscaped(
                    f.extra.size() > k ? f.extra[k].second.substr(1, f.extra[k].second.size() - 2) : "");
            else
                out << MarkupEscaped(f.name);
            out << "</name><styleUrl>#" << f.style << "</styleUrl>";
            if (!f.points.empty()) {
                out << "<Point><coordinates>" << Coordinate(f.points[k].lon) << ','
                    << Coordinate(f.points[k].lat) << ",0</coordinates></Point>";
            } else {
                out << "<MultiGeometry>";
                for (const Polyline& l : f.lines) {
                    out << "<LineString><tessellate>1</tessellate>";
                    KmlCoordinates(out, l);
                    out << "</LineString>";
                }
                for (const GeoPolygon& p : f.polygons) {
                    out << "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing>";
                    KmlCoordinates(out, p.front());
                    out << "</LinearRing></outerBoundaryIs>";
                    for (std::size_t r = 1; r < p.size(); ++r) {
                        out << "<innerBoundaryIs><LinearRing>";
                        KmlCoordinates(out, p[r]);
                        out << "</LinearRing></innerBoundaryIs>";
                    }
                    out << "</Polygon>";
                }
                out << "</MultiGeometry>";
            }
            out << "</Placemark>\n";
        }
        if (many) out << "</Folder>\n";
    }
    out << "</Document>\n</kml>\n";
}

void JsonPosition(std::ostream& out, const GeoPoint& g) {
    out << '[' << Coordinate(g.lon) << ',' << Coordinate(g.lat) << ']';
}

void JsonLine(std::ostream& out, const Polyline& l) {
    out << '[';
    for (std::size_t k = 0; k < l.size(); ++k) {
        if (k) out << ',';
        JsonPosition(out, l[k]);
    }
    out << ']';
}

void WriteGeoJson(const std::vector<Feature>& features, const EclipseLabel& label, std::ostream& out) {
    out << "{\"type\":\"FeatureCollection\",\"features\":[";
    bool first = true;
    auto begin = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& extra) {
        out << (first ? "\n" : ",\n")
            << "{\"type\":\"Feature\",\"properties\":{\"feature\":" << JsonText(name)
            << ",\"catalogueNumber\":" << label.catalogueNumber
            << ",\"date\":" << JsonText(label.date + " UT") << ",\"type\":" << JsonText(label.type)
            << ",\"table\":" << label.table;
        for (const auto& [key, value] : extra) out << ',' << JsonText(key) << ':' << value;
        out << "},\"geometry\":";
        first = false;
    };
    for (const Feature& f : features) {
        if (!f.points.empty()) {
            for (std::size_t k = 0; k < f.points.size(); ++k) {
                std::vector<std::pair<std::string, std::string>> extra;
                if (f.points.size() > 1 && k < f.extra.size())
                    extra.push_back(f.extra[k]);
                else if (f.points.size() == 1)
                    extra = f.extra;
                begin(f.name, extra);
                out << "{\"type\":\"Point\",\"coordinates\":";
                JsonPosition(out, f.points[k]);
                out << "}}";
            }
        } else if (!f.polygons.empty()) {
            begin(f.name, f.extra);
            out << "{\"type\":\"MultiPolygon\",\"coordinates\":[";
            for (std::size_t p = 0; p < f.polygons.size(); ++p) {
                out << (p ? "," : "") << '[';
                for (std::size_t r = 0; r < f.polygons[p].size(); ++r) {
                    if (r) out << ',';
                    JsonLine(out, f.polygons[p][r]);
                }
                out << ']';
            }
            out << "]}}";
        } else if (!f.lines.empty()) {
            begin(f.name, f.extra);
            out << "{\"type\":\"MultiLineString\",\"coordinates\":[";
            for (std::size_t k = 0; k < f.lines.size(); ++k) {
                if (k) out << ',';
                JsonLine(out, f.lines[k]);
            }
            out << "]}}";
        }
    }
    out << "\n]}\n";
}

bool HasGeometry(const Feature& f) {
    return !f.lines.empty() || !f.polygons.empty() || !f.points.empty();
}

void Write(std::vector<Feature> features, const std::vector<Styles>& styles, const EclipseLabel& label,
           MapFormat format, std::ostream& out) {
    std::erase_if(features, [](const Feature& f) { return !HasGeometry(f); });
    if (format == MapFormat::Kml)
        WriteKml(features, styles, label, out);
    else
        WriteGeoJson(features, label, out);
}

const char* HorizonName(const HorizonCurve& c) {
    switch (c.event) {
        case HorizonEvent::Begins:
            return c.sunrise ? "eclipse begins at sunrise" : "eclipse begins at sunset";
        case HorizonEvent::Greatest:
            return c.sunrise ? "greatest eclipse at sunrise" : "greatest eclipse at sunset";
        case HorizonEvent::Ends:
            break;
    }
    return c.sunrise ? "eclipse ends at sunrise" : "eclipse ends at sunset";
}

}  // namespace

const char* TypeColour(const std::string& type) {
    if (type == "total") return "#d62728";
    if (type == "annular") return "#ff9f1c";
    if (type == "hybrid") return "#9467bd";
    return "#1f77b4";
}

bool MapFormatFromName(const std::string& name, MapFormat& format) {
    const std::string l = AsciiLowerCase(name);
    if (l == "kml")
        format = MapFormat::Kml;
    else if (l == "geojson")
        format = MapFormat::GeoJson;
    else
        return false;
    return true;
}

const char* MapFormatExtension(MapFormat format) {
    return format == MapFormat::Kml ? "kml" : "geojson";
}

void WriteSolarMap(const SolarPath& path, const EclipseLabel& label, MapFormat format, std::ostream& out) {
    const std::string colour = TypeColour(label.type);
    const std::vector<Styles> styles{
        {"central", colour, 3, "", 0},
        {"umbral", colour, 2, colour, 0x60},
        {"penumbral", "#1f77b4", 2, "#1f77b4", 0x20},
        {"horizon", "#7f7f7f", 1, "", 0},
        {"mark", colour, 1, "", 0},
        {"greatest", "#000000", 2, "", 0},
    };
    std::vector<Feature> features;
    Polyline central;
    for (const TimedPoint& c : path.centralLine) central.push_back(c.place);
    features.push_back({"central line", "central", Pieces({central}), {}, {}, {}});
    features.push_back({"umbral path", "umbral", {}, path.umbralRegion, {}, {}});
    features.push_back({"penumbral region", "penumbral", {}, path.penumbralRegion, {}, {}});
    features.push_back({"northern limit of the umbral path", "umbral", Pieces(path.northUmbral), {}, {}, {}});
    features.push_back({"southern limit of the umbral path", "umbral", Pieces(path.southUmbral), {}, {}, {}});
    features.push_back(
        {"northern limit of the penumbral region", "penumbral", Pieces(path.northPenumbral), {}, {}, {}});
    features.push_back(
        {"southern limit of the penumbral region", "penumbral", Pieces(path.southPenumbral), {}, {}, {}});
    for (const HorizonCurve& c : path.horizon) {
        features.push_back({HorizonName(c), "horizon", Pieces({c.line}), {}, {}, {}});
    }
    Feature marks{"central line every 10 minutes", "mark", {}, {}, {}, {}};
    for (const TimedPoint& m : path.marks) {
        marks.points.push_back(m.place);
        marks.extra.emplace_back("time", JsonText(TimeOfDay(m.jdUT) + " UT"));
    }
    features.push_back(std::move(marks));
    Feature greatest{"greatest eclipse", "greatest", {}, {}, {path.greatest}, {}};
    greatest.extra.emplace_back("time", JsonText(TimeOfDay(path.greatestUT) + " UT"));
    if (path.pathWidthKm) greatest.extra.emplace_back("pathWidthKm", FormatFixed(*path.pathWidthKm, 1));
    features.push_back(std::move(greatest));
    Write(std::move(features), styles, label, format, out);
}

void WriteLunarMap(const LunarVisibility& v, const EclipseLabel& label, MapFormat format, std::ostream& out) {
    const std::vector<Styles> styles{
        {"begin", "#1f77b4", 2, "#1f77b4", 0x30},
        {"greatest", "#2ca02c", 2, "#2ca02c", 0x30},
        {"end", "#d62728", 2, "#d62728", 0x30},
    };
    const std::string phase = v.umbral ? "umbral phase" : "penumbral phase";
    std::vector<Feature> features;
    for (const LunarRegion& r : v.regions) {
        const char* style = r.moment == LunarMoment::Begin ? "begin"
                            : r.moment == LunarMoment::End ? "end"
                                                           : "greatest";
        const std::string when = r.moment == LunarMoment::Begin ? "start of the " + phase
                                 : r.moment == LunarMoment::End ? "end of the " + phase
                                                                : std::string("greatest eclipse");
        Feature f{"Moon above the horizon at the " + when, style, {}, r.region, {}, {}};
        if (r.moment == LunarMoment::Greatest) f.name = "Moon above the horizon at greatest eclipse";
        f.extra.emplace_back("time", JsonText(TimeOfDay(r.jdUT) + " UT"));
        features.push_back(std::move(f));
    }
    for (const LunarRegion& r : v.regions) {
        if (r.moment != LunarMoment::Greatest) continue;
        Feature f{"Moon in the zenith at greatest eclipse", "greatest", {}, {}, {r.subLunar}, {}};
        f.extra.emplace_back("time", JsonText(TimeOfDay(r.jdUT) + " UT"));
        features.push_back(std::move(f));
    }
    Write(std::move(features), styles, label, format, out);
}

}  // namespace corvane::sky
