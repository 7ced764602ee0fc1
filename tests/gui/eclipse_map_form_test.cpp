// The map window of the eclipse canons: "Map..." in windows 08 and 09, what the map holds, zoom and
// pan, the saved pictures and the exported files.
#include <QAction>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <sqlite3.h>

#include <cmath>

#include "gui/eclipse_map_form.hpp"
#include "gui/help_keywords.hpp"
#include "gui/help_window.hpp"
#include "gui_fixture.hpp"

namespace corvane::gui::test {
namespace {

class MapTest : public GuiTest {
  protected:
    // The fixture database with the real rows of the total solar eclipse of 2024 April 8 and the
    // total lunar eclipse of 2018 July 27, as the generator computes them.
    void AddRealEclipses() {
        BuildFixtureDatabase(dir_ / "qel.mdb");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "qel.mdb").string().c_str(), &db), SQLITE_OK);
        const char* sql =
            "INSERT INTO Table_08 VALUES (9563, 2460409.262840, 69, 300, 139, 'T', 3431, 10565, 253, 1041, "
            "70, 149,"
            " '197', '04m28s');"
            "INSERT INTO Table_09 VALUES (9690, 2458327.349239, 69, 229, 129, 'T+', 1168, -19, -56, 'pp', "
            "26791,"
            " 16086, '06h13m53s', '03h54m34s', '01h42m57s');";
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    // Makes the row of a catalogue number current in a window and opens its map with "Map...".
    EclipseMapForm* OpenMap(int table, int catNo) {
        TableForm& form = Form(table);
        EventTable& t = form.Table();
        const int catField = StoredFieldIndex(t.Definition(), "CatNo");
        for (int row = 0; row < t.RowCount(); ++row) {
            if (t.Result().Integer(catField, row) == catNo) t.MoveToRecord(row + 1);
        }
        EXPECT_EQ(t.Result().Integer(catField, t.CurrentRow()), catNo);
        QAction* map = form.Action(QStringLiteral("actMap"));
        EXPECT_NE(map, nullptr);
        if (map == nullptr) return nullptr;
        map->trigger();
        auto* window = form.findChild<EclipseMapForm*>();
        if (window != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
};

TEST_F(MapTest, MapIsOfferedInTheEclipseCanonsOnly) {
    ASSERT_NE(Start(), nullptr);
    for (int n = 0; n < 10; ++n) {
        QAction* map = Form(n).Action(QStringLiteral("actMap"));
        EXPECT_EQ(map != nullptr, n == 8 || n == 9) << n;
        if (map == nullptr) continue;
        EXPECT_EQ(map->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        EXPECT_TRUE(Form(n).findChild<QToolBar*>(QStringLiteral("ToolBar"))->actions().contains(map));
        EXPECT_TRUE(Form(n).findChild<QMenu*>(QStringLiteral("ContextMenu"))->actions().contains(map));
    }
}

TEST_F(MapTest, TheSolarMapShowsThePathOfTheCurrentRow) {
    AddRealEclipses();
    ASSERT_NE(Start(), nullptr);
    EclipseMapForm* map = OpenMap(8, 9563);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Map: Solar eclipse 9563, 2024-04-08  18:17 UT, total"));
    const EclipseMapContent& c = map->Content();
    ASSERT_TRUE(c.Solar.has_value());
    // The path of the table's row: greatest eclipse at 25.3N 104.1W, 197 km wide.
    EXPECT_NEAR(c.Solar->greatest.lat, 25.3, 0.06);
    EXPECT_NEAR(c.Solar->greatest.lon, -104.1, 0.06);
    EXPECT_NEAR(*c.Solar->pathWidthKm, 197.0, 0.6);
    // The first view holds the whole region where the eclipse is seen (up to 75 degrees of latitude,
    // beyond which it takes in the Arctic's meridians).
    EclipseMapView* view = map->View();
    auto inView = [&](const sky::GeoPoint& g) {
        const double x =
            view->width() / 2.0 + std::remainder(g.lon - view->Centre().x(), 360.0) * view->Scale();
        const double y = view->height() / 2.0 - (g.lat - view->Centre().y()) * view->Scale();
        return x >= 0 && x <= view->width() && y >= 0 && y <= view->height();
    };
    for (const sky::GeoPolygon& p : c.Solar->penumbralRegion) {
        for (const sky::GeoPoint& g : p.front()) {
            if (std::fabs(g.lat) > 75.0) continue;
            ASSERT_TRUE(inView(g)) << g.lat << " " << g.lon;
        }
    }
    EXPECT_TRUE(inView(c.Solar->greatest));
    // ... and less than the whole Earth, which "Whole Earth" shows.
    const double worldScale = std::min(view->width() / 360.0, view->height() / 180.0);
    EXPECT_GT(view->Scale(), 1.2 * worldScale);
    // The wheel zooms about the cursor: the place under it stays there.
    const QPointF at(view->width() * 0.3, view->height() * 0.6);
    const sky::GeoPoint before = view->PlaceAt(at);
    const double scale = view->Scale();
    view->ZoomAt(at, 2.0);
    EXPECT_DOUBLE_EQ(view->Scale(), 2.0 * scale);
    EXPECT_NEAR(view->PlaceAt(at).lat, before.lat, 1e-9);
    EXPECT_NEAR(view->PlaceAt(at).lon, before.lon, 1e-9);
    // A drag pans by as many degrees as pixels over the scale.
    const QPointF centre = view->Centre();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(160, 100));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(160, 100));
    EXPECT_NEAR(view->Centre().x(), centre.x() - 60.0 / view->Scale(), 1e-9);
    map->Action(QStringLiteral("actShowWorld"))->trigger();
    EXPECT_DOUBLE_EQ(view->Scale(), worldScale);
    EXPECT_LE(view->PlaceAt({0, 0}).lon, -179.0);
}

TEST_F(MapTest, SavedAsPngAndSvgAndExportedAsKmlAndGeoJson) {
    AddRealEclipses();
    ASSERT_NE(Start(), nullptr);
    EclipseMapForm* map = OpenMap(8, 9563);
    ASSERT_NE(map, nullptr);
    const auto folder = dir_ / "Documents";
    std::filesystem::create_directories(folder);
    auto path = [&](const char* name) { return QString::fromStdString((folder / name).string()); };

    DialogSeam::SetNextFileName(path("map.png"));
    map->Action(QStringLiteral("actSaveImage"))->trigger();
    QImage image;
    ASSERT_TRUE(image.load(path("map.png")));
    EXPECT_EQ(image.size(), map->View()->size() * 2);
    // The umbral path is drawn: over Dallas the picture is not the sea's colour.
    const sky::GeoPoint dallas{32.78, -96.80};
    const QPointF c = map->View()->Centre();
    const double s = map->View()->Scale();
    const QPoint pixel(int(2 * (map->View()->width() / 2.0 + (dallas.lon - c.x()) * s)),
                       int(2 * (map->View()->height() / 2.0 - (dallas.lat - c.y()) * s)));
    EXPECT_NE(image.pixelColor(pixel), QColor(QStringLiteral("#e8f0f8")));

    DialogSeam::SetNextFileName(path("map.svg"));
    map->Action(QStringLiteral("actSaveImage"))->trigger();
    EXPECT_NE(ReadText(folder / "map.svg").find("<svg"), std::string::npos);

    DialogSeam::SetNextFileName(path("map.kml"));
    map->Action(QStringLiteral("actExportKml"))->trigger();
    EXPECT_NE(ReadText(folder / "map.kml").find("<name>central line</name>"), std::string::npos);

    DialogSeam::SetNextFileName(path("map.geojson"));
    map->Action(QStringLiteral("actExportGeoJson"))->trigger();
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadText(folder / "map.geojson")));
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object()[QStringLiteral("type")].toString(), QStringLiteral("FeatureCollection"));
    EXPECT_GT(doc.object()[QStringLiteral("features")].toArray().size(), 5);

    // A file that cannot be written is reported, and nothing is left behind.
    const auto blocked = dir_ / "no such folder" / "map.kml";
    DialogSeam::SetNextFileName(QString::fromStdString(blocked.string()));
    map->Action(QStringLiteral("actExportKml"))->trigger();
    EXPECT_FALSE(std::filesystem::exists(blocked));
    ASSERT_FALSE(DialogSeam::ShownTexts().isEmpty());
    EXPECT_NE(DialogSeam::ShownTexts().back().indexOf(QStringLiteral("map.kml")), -1);
}

TEST_F(MapTest, TheLunarMapShowsWhereTheMoonIsUp) {
    AddRealEclipses();
    ASSERT_NE(Start(), nullptr);
    TableForm& form = Form(9);
    TTableState s = form.Table().State();
    s.Start = 2018;
    s.Stop = 2019;
    form.Table().AssignState(s);
    form.Calculate();
    EclipseMapForm* map = OpenMap(9, 9690);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Content().Lunar.has_value());
    EXPECT_EQ(map->Content().Lunar->regions.size(), 3u);
    EXPECT_TRUE(sky::Contains(map->Content().Lunar->regions[1].region, {28.61, 77.21}));  // Delhi
}

// An eclipse whose instant has none (the fixture's invented rows) is reported, not drawn.
// The map window opens its own topic in the main window's help window.
TEST_F(MapTest, DocumentationOfTheMapOpensItsPageInTheMainWindowsHelp) {
    AddRealEclipses();
    for (const char* name : {"qel.qch", "qel.qhc"})
        std::filesystem::copy_file(std::filesystem::path(QEL_INSTALL_DIR) / name, dir_ / name);
    ASSERT_NE(Start(), nullptr);
    EclipseMapForm* map = OpenMap(8, 9563);
    ASSERT_NE(map, nullptr);
    map->Action(QStringLiteral("actDocumentation"))->trigger();
    auto* help = Main().findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QUrl topic = help->TopicUrl(QString::fromLatin1(kMapHelpKeyword.data(), kMapHelpKeyword.size()));
    ASSERT_FALSE(topic.isEmpty());
    EXPECT_EQ(help->Browser().source(), topic);
}

TEST_F(MapTest, ARowWithoutAnEclipseIsReported) {
    ASSERT_NE(Start(), nullptr);
    TableForm& form = Form(9);
    ASSERT_GT(form.Table().RowCount(), 0);
    form.Action(QStringLiteral("actMap"))->trigger();
    EXPECT_EQ(form.findChild<EclipseMapForm*>(), nullptr);
    ASSERT_FALSE(DialogSeam::ShownTexts().isEmpty());
    EXPECT_NE(DialogSeam::ShownTexts().back().indexOf(QStringLiteral("no lunar eclipse")), -1);
}

}  // namespace
}  // namespace corvane::gui::test
