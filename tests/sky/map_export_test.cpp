#include "sky/map_export.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "canon_rows.hpp"

namespace corvane::sky {
namespace {

const SolarPath& Path2024() {
    static const SkyEphemeris eph;
    static const SolarPath path = [] {
        for (const test::SolarRow& r : test::CanonFixtureRows()) {
            if (r.catNo == 9563) return ComputeSolarPath(eph, r.jd, r.deltaT / 86400.0);
        }
        throw std::runtime_error("no row 9563");
    }();
    return path;
}

const EclipseLabel kLabel{8, 9563, "2024-04-08  18:17", "total"};

std::string Written(const SolarPath& p, MapFormat format) {
    std::ostringstream out;
    WriteSolarMap(p, kLabel, format, out);
    return out.str();
}

// Every position of a GeoJSON geometry, as [lon, lat].
void Positions(const nlohmann::json& coordinates, std::vector<std::pair<double, double>>& out) {
    if (coordinates.is_array() && coordinates.size() == 2 && coordinates[0].is_number()) {
        out.emplace_back(coordinates[0].get<double>(), coordinates[1].get<double>());
        return;
    }
    for (const auto& c : coordinates) Positions(c, out);
}

TEST(MapExport, GeoJsonIsAFeatureCollectionWithTheEclipsesFeaturesAndProperties) {
    const nlohmann::json doc = nlohmann::json::parse(Written(Path2024(), MapFormat::GeoJson));
    EXPECT_EQ(doc["type"], "FeatureCollection");
    std::map<std::string, std::string> geometryOf;
    for (const auto& f : doc["features"]) {
        EXPECT_EQ(f["type"], "Feature");
        EXPECT_EQ(f["properties"]["catalogueNumber"], 9563);
        EXPECT_EQ(f["properties"]["date"], "2024-04-08  18:17 UT");
        EXPECT_EQ(f["properties"]["type"], "total");
        geometryOf[f["properties"]["feature"]] = f["geometry"]["type"];
        std::vector<std::pair<double, double>> positions;
        Positions(f["geometry"]["coordinates"], positions);
        ASSERT_FALSE(positions.empty());
        for (const auto& [lon, lat] : positions) {
            EXPECT_LE(std::fabs(lon), 180.0);
            EXPECT_LE(std::fabs(lat), 90.0);
        }
        if (f["geometry"]["type"] == "MultiPolygon") {
            for (const auto& polygon : f["geometry"]["coordinates"]) {
                for (const auto& ring : polygon) {
                    ASSERT_GE(ring.size(), 4u);
                    EXPECT_EQ(ring.front(), ring.back());  // closed rings
                }
            }
        }
    }
    EXPECT_EQ(geometryOf["central line"], "MultiLineString");
    EXPECT_EQ(geometryOf["umbral path"], "MultiPolygon");
    EXPECT_EQ(geometryOf["penumbral region"], "MultiPolygon");
    EXPECT_EQ(geometryOf["greatest eclipse"], "Point");
    EXPECT_EQ(geometryOf["northern limit of the umbral path"], "MultiLineString");
    EXPECT_EQ(geometryOf["southern limit of the penumbral region"], "MultiLineString");
    // The greatest eclipse point is the computed one and carries the path width.
    for (const auto& f : doc["features"]) {
        if (f["properties"]["feature"] != "greatest eclipse") continue;
        EXPECT_NEAR(f["geometry"]["coordinates"][0].get<double>(), Path2024().greatest.lon, 1e-6);
        EXPECT_NEAR(f["geometry"]["coordinates"][1].get<double>(), Path2024().greatest.lat, 1e-6);
        EXPECT_NEAR(f["properties"]["pathWidthKm"].get<double>(), *Path2024().pathWidthKm, 0.05);
    }
}

// A line across the date line is written as two pieces that end on it; the central line's
// points are all there.
TEST(MapExport, LinesAcrossTheDateLineAreCutThere) {
    SolarPath p;
    p.centralLine = {{0, {10.0, 170.0}, true}, {0, {12.0, 179.0}, true}, {0, {14.0, -178.0}, true}};
    const nlohmann::json doc = nlohmann::json::parse(Written(p, MapFormat::GeoJson));
    ASSERT_EQ(doc["features"].size(), 2u);  // the line and the greatest eclipse point
    ASSERT_EQ(doc["features"][0]["properties"]["feature"], "central line");
    const auto& lines = doc["features"][0]["geometry"]["coordinates"];
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].back()[0], 180.0);
    EXPECT_EQ(lines[1].front()[0], -180.0);
    EXPECT_EQ(lines[0].size() + lines[1].size(), 5u);
}

TEST(MapExport, KmlIsWellFormedAndEveryPlacemarkHasANameAStyleAndAGeometry) {
    const std::string kml = Written(Path2024(), MapFormat::Kml);
    const auto file = std::filesystem::temp_directory_path() / "qel-sky-test-map.kml";
    std::ofstream(file) << kml;
    // No KML schema ships with Debian: xmllint checks that the file is well-formed XML, the test
    // checks the KML structure.
    const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::filesystem::remove(file);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kml.c_str()));
    const pugi::xml_node root = doc.child("kml");
    EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.opengis.net/kml/2.2");
    const pugi::xml_node document = root.child("Document");
    EXPECT_EQ(std::string(document.child_value("name")), "Solar eclipse 9563, 2024-04-08  18:17 UT, total");
    std::set<std::string> styles;
    for (const pugi::xml_node s : document.children("Style")) styles.insert(s.attribute("id").value());
    // The central line in the colour of a total eclipse (aabbggrr).
    EXPECT_EQ(std::string(document.find_child_by_attribute("Style", "id", "central")
                              .child("LineStyle")
                              .child_value("color")),
              "ff2827d6");
    std::set<std::string> names;
    int placemarks = 0;
    for (const pugi::xpath_node x : doc.select_nodes("//Placemark")) {
        const pugi::xml_node pm = x.node();
        ++placemarks;
        // The schema's order: name, styleUrl, geometry.
        pugi::xml_node child = pm.first_child();
        EXPECT_STREQ(child.name(), "name");
        child = child.next_sibling();
        EXPECT_STREQ(child.name(), "styleUrl");
        EXPECT_TRUE(styles.count(std::string(child.child_value()).substr(1)));
        child = child.next_sibling();
        EXPECT_TRUE(std::string(child.name()) == "Point" || std::string(child.name()) == "MultiGeometry");
        names.insert(pm.child_value("name"));
        for (const pugi::xpath_node c : pm.select_nodes(".//coordinates")) {
            std::istringstream in(c.node().child_value());
            std::string tuple;
            int count = 0;
            while (in >> tuple) {
                double lon = 0, lat = 0, alt = 0;
                ASSERT_EQ(std::sscanf(tuple.c_str(), "%lf,%lf,%lf", &lon, &lat, &alt), 3) << tuple;
                EXPECT_LE(std::fabs(lon), 180.0);
                EXPECT_LE(std::fabs(lat), 90.0);
                ++count;
            }
            EXPECT_GE(count, 1);
        }
    }
    EXPECT_GT(placemarks, 10);
    EXPECT_TRUE(names.count("central line"));
    EXPECT_TRUE(names.count("umbral path"));
    EXPECT_TRUE(names.count("greatest eclipse"));
    EXPECT_TRUE(names.count("18:20 UT"));  // a time mark
}

TEST(MapExport, LunarRegionsAreWrittenForTheirThreeMoments) {
    const SkyEphemeris eph;
    const LunarVisibility v = ComputeLunarVisibility(eph, 2458327.349239, 69 / 86400.0);  // 2018 Jul 27
    std::ostringstream out;
    WriteLunarMap(v, {9, 9690, "2018-07-27  20:21", "total"}, MapFormat::GeoJson, out);
    const nlohmann::json doc = nlohmann::json::parse(out.str());
    std::vector<std::string> names;
    for (const auto& f : doc["features"]) {
        names.push_back(f["properties"]["feature"]);
        EXPECT_EQ(f["properties"]["catalogueNumber"], 9690);
    }
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "Moon above the horizon at the start of the umbral phase");
    EXPECT_EQ(names[1], "Moon above the horizon at greatest eclipse");
    EXPECT_EQ(names[2], "Moon above the horizon at the end of the umbral phase");
    EXPECT_EQ(names[3], "Moon in the zenith at greatest eclipse");
}

TEST(MapExport, FormatNames) {
    MapFormat f = MapFormat::Kml;
    EXPECT_TRUE(MapFormatFromName("GeoJSON", f));
    EXPECT_EQ(f, MapFormat::GeoJson);
    EXPECT_TRUE(MapFormatFromName("kml", f));
    EXPECT_EQ(f, MapFormat::Kml);
    EXPECT_FALSE(MapFormatFromName("shp", f));
}

}  // namespace
}  // namespace corvane::sky
