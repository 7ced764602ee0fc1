#pragma once

#include <QMainWindow>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

#include "sky/lunar_visibility.hpp"
#include "sky/solar_path.hpp"
#include "sky/world_outlines.hpp"
#include "tables/eclipse_map.hpp"

class QLabel;

namespace corvane::gui {

// What one eclipse map shows: the eclipse (its row and geometry), and the user's place when set.
struct EclipseMapContent {
    TEclipseMapSubject Subject;
    std::optional<sky::SolarPath> Solar;
    std::optional<sky::LunarVisibility> Lunar;
    std::optional<sky::GeoPoint> Place;
};

// The map itself: longitude and latitude as a plate (equirectangular), coastlines and borders,
// a graticule, and the eclipse's regions and lines. The wheel zooms about the cursor, a drag pans;
// the same drawing goes to the screen, PNG and SVG.
class EclipseMapView : public QWidget {
    Q_OBJECT

  public:
    explicit EclipseMapView(const EclipseMapContent& content, QWidget* parent = nullptr);

    // Shows the whole eclipse (the region where it is seen), or the whole Earth.
    void ShowEclipse();
    void ShowWorld();
    // The view: centre (degrees) and scale (pixels per degree).
    QPointF Centre() const { return centre_; }
    double Scale() const { return scale_; }
    void SetView(QPointF centre, double scale);
    // Zooms by a factor about a point of the widget.
    void ZoomAt(QPointF pixel, double factor);
    // The place under a point of the widget (latitude, longitude).
    sky::GeoPoint PlaceAt(QPointF pixel) const;

    // Draws the map into an area of a painter (screen, image or SVG).
    void Render(QPainter& painter, const QRectF& area) const;

  signals:
    void CursorMoved(double lat, double lon);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Layer {
        QPainterPath path;  // x = longitude, y = -latitude
        QColor pen, fill;
        double width = 1;
        Qt::PenStyle style = Qt::SolidLine;
    };
    void BuildLayers();
    void Clamp();

    const EclipseMapContent& content_;
    std::vector<Layer> layers_;
    QPainterPath coasts_, borders_;
    QPointF centre_{0, 0};  // longitude, latitude
    double scale_ = 2.0;
    std::optional<QPointF> dragFrom_;
    bool fitted_ = false;
};

// The map window of one eclipse, opened by "Map..." in windows 08 and 09: the view, with actions
// to show the whole eclipse or the Earth, to save the picture (PNG, SVG) and to export the
// geometry for map programs (KML, GeoJSON).
class EclipseMapForm : public QMainWindow {
    Q_OBJECT

  public:
    EclipseMapForm(EclipseMapContent content, QWidget* parent);

    EclipseMapView* View() const { return view_; }
    const EclipseMapContent& Content() const { return content_; }
    QAction* Action(const QString& objectName) const;

    // The actions' work, callable with a file name (the dialogs ask for one first).
    void SaveImage(const QString& file) const;  // .svg as SVG, anything else as PNG
    void ExportMap(const QString& file, sky::MapFormat format) const;

  signals:
    // F1/Documentation: the map's help topic is asked for.
    void HelpRequested(const QString& keyword);

  private:
    void actSaveImageExecute();
    void actExportExecute(sky::MapFormat format);

    EclipseMapContent content_;
    EclipseMapView* view_ = nullptr;
    QLabel* position_ = nullptr;
};

// Computes the geometry of an eclipse for the map (solar path or lunar visibility).
EclipseMapContent MakeEclipseMapContent(const TEclipseMapSubject& subject);

// The coasts and borders that every map draws, read once (empty when marble-data is missing).
const sky::WorldOutlines& MapOutlines();

}  // namespace corvane::gui
