#include "gui/eclipse_map_form.hpp"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "gui/dialog_seam.hpp"
#include "gui/help_keywords.hpp"
#include "gui/table_form.hpp"
#include "gui/window_context.hpp"
#include "sky/map_export.hpp"
#include "tables/table_catalogue.hpp"
#include "timecore/error.hpp"
#include "timecore/file_replacement.hpp"

namespace corvane::gui {

namespace {

constexpr double kMinScale = 0.5;  // pixels per degree
constexpr double kMaxScale = 400.0;

QColor Colour(const char* rgb, int alpha = 255) {
    QColor c(QString::fromLatin1(rgb));
    c.setAlpha(alpha);
    return c;
}

void AddLine(QPainterPath& path, const sky::Polyline& line) {
    for (const sky::Polyline& piece : sky::SplitAtDateLine(line)) {
        if (piece.size() < 2) continue;
        path.moveTo(piece.front().lon, -piece.front().lat);
        for (std::size_t k = 1; k < piece.size(); ++k) path.lineTo(piece[k].lon, -piece[k].lat);
    }
}

void AddPolygons(QPainterPath& path, const std::vector<sky::GeoPolygon>& polygons) {
    for (const sky::GeoPolygon& polygon : polygons) {
        for (const sky::Polyline& ring : polygon) {
            if (ring.size() < 3) continue;
            path.moveTo(ring.front().lon, -ring.front().lat);
            for (std::size_t k = 1; k < ring.size(); ++k) path.lineTo(ring[k].lon, -ring[k].lat);
            path.closeSubpath();
        }
    }
}

QString TimeText(double jdUT) {
    const double minutes = std::round((jdUT + 0.5 - std::floor(jdUT + 0.5)) * 1440.0);
    const int m = static_cast<int>(minutes) % 1440;
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

// Every place of the regions, for the first view.
std::vector<sky::GeoPoint> RegionPlaces(const EclipseMapContent& c) {
    std::vector<sky::GeoPoint> places;
    auto add = [&](const std::vector<sky::GeoPolygon>& polygons) {
        for (const sky::GeoPolygon& p : polygons) {
            for (const sky::GeoPoint& g : p.front()) places.push_back(g);
        }
    };
    if (c.Solar) {
        add(c.Solar->penumbralRegion);
        places.push_back(c.Solar->greatest);
    }
    return places;
}

QString Title(const TEclipseMapSubject& s) {
    return QStringLiteral("%1 eclipse %2, %3 UT, %4")
        .arg(s.Table == 8 ? QStringLiteral("Solar") : QStringLiteral("Lunar"))
        .arg(s.CatNo)
        .arg(QString::fromStdString(s.Label.date), QString::fromStdString(s.Label.type));
}

}  // namespace

const sky::WorldOutlines& MapOutlines() {
    static sky::WorldOutlines outlines;
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            outlines = sky::ReadWorldOutlines();
        } catch (const std::exception&) {
            outlines = {};  // a damaged file: the map goes without outlines
        }
    });
    return outlines;
}

EclipseMapContent MakeEclipseMapContent(const TEclipseMapSubject& subject) {
    EclipseMapContent c;
    c.Subject = subject;
    const sky::SkyEphemeris eph;
    if (subject.Table == 8) {
        c.Solar = sky::ComputeSolarPath(eph, static_cast<double>(subject.JD), subject.DeltaTDays);
    } else {
        c.Lunar = sky::ComputeLunarVisibility(eph, static_cast<double>(subject.JD), subject.DeltaTDays);
    }
    return c;
}

// ---------------------------------------------------------------- the view

EclipseMapView::EclipseMapView(const EclipseMapContent& content, QWidget* parent)
    : QWidget(parent), content_(content) {
    setObjectName(QStringLiteral("MapView"));
    setMouseTracking(true);
    setMinimumSize(320, 200);
    setCursor(Qt::OpenHandCursor);
    BuildLayers();
}

void EclipseMapView::BuildLayers() {
    for (const sky::Polyline& l : MapOutlines().coasts) AddLine(coasts_, l);
    for (const sky::Polyline& l : MapOutlines().borders) AddLine(borders_, l);
    const QColor type = Colour(sky::TypeColour(content_.Subject.Label.type));
    if (content_.Solar) {
        const sky::SolarPath& p = *content_.Solar;
        Layer penumbra{{}, Colour("#1f77b4", 0), Colour("#1f77b4", 40), 0};
        AddPolygons(penumbra.path, p.penumbralRegion);
        Layer umbra{{},
                    QColor(type.red(), type.green(), type.blue(), 0),
                    QColor(type.red(), type.green(), type.blue(), 110),
                    0};
        AddPolygons(umbra.path, p.umbralRegion);
        Layer penumbralLimits{{}, Colour("#1f77b4"), {}, 1.5};
        for (const auto& l : p.northPenumbral) AddLine(penumbralLimits.path, l);
        for (const auto& l : p.southPenumbral) AddLine(penumbralLimits.path, l);
        Layer horizon{{}, Colour("#5f5f5f"), {}, 1.0, Qt::DashLine};
        for (const auto& c : p.horizon) AddLine(horizon.path, c.line);
        Layer umbralLimits{{}, type, {}, 1.5};
        for (const auto& l : p.northUmbral) AddLine(umbralLimits.path, l);
        for (const auto& l : p.southUmbral) AddLine(umbralLimits.path, l);
        Layer central{{}, type.darker(130), {}, 2.5};
        sky::Polyline line;
        for (const auto& c : p.centralLine) line.push_back(c.place);
        AddLine(central.path, line);
        layers_ = {penumbra, umbra, penumbralLimits, horizon, umbralLimits, central};
    } else if (content_.Lunar) {
        const char* colours[] = {"#1f77b4", "#2ca02c", "#d62728"};
        int k = 0;
        for (const sky::LunarRegion& r : content_.Lunar->regions) {
            // Filled from the polygons, outlined along the horizon only (not along the plate's edges).
            Layer region{{}, Colour(colours[k % 3], 0), Colour(colours[k % 3], 35), 0};
            AddPolygons(region.path, r.region);
            layers_.push_back(region);
            Layer horizon{{}, Colour(colours[k % 3]), {}, 1.5};
            sky::Polyline ring = r.horizon;
            if (!ring.empty()) ring.push_back(ring.front());
            AddLine(horizon.path, ring);
            layers_.push_back(horizon);
            ++k;
        }
    }
}

void EclipseMapView::ShowWorld() {
    SetView({0.0, 0.0}, std::min(width() / 360.0, height() / 180.0));
}

void EclipseMapView::ShowEclipse() {
    const std::vector<sky::GeoPoint> places = RegionPlaces(content_);
    if (places.empty()) {
        ShowWorld();
        return;
    }
    // Longitudes taken about the greatest eclipse's, so that a region across the date line fits.
    const double c = content_.Solar ? content_.Solar->greatest.lon : 0.0;
    double west = 0, east = 0, south = 90, north = -90;
    for (const sky::GeoPoint& g : places) {
        south = std::min(south, g.lat);
        north = std::max(north, g.lat);
        // Near a pole every meridian is close by: a region around it would ask for the whole plate.
        if (std::fabs(g.lat) > 75.0) continue;
        const double d = std::remainder(g.lon - c, 360.0);
        west = std::min(west, d);
        east = std::max(east, d);
    }
    const double spanLon = std::max(10.0, east - west) * 1.1;
    const double spanLat = std::max(10.0, north - south) * 1.1;
    const double scale = std::min(width() / spanLon, height() / spanLat);
    SetView({c + (west + east) / 2.0, (north + south) / 2.0}, scale);
}

void EclipseMapView::SetView(QPointF centre, double scale) {
    scale_ = std::clamp(scale, kMinScale, kMaxScale);
    centre_ = centre;
    Clamp();
    update();
}

void EclipseMapView::Clamp() {
    // Longitude goes round; latitude stays on the plate.
    centre_.setX(std::remainder(centre_.x(), 360.0));
    const double halfHeight = height() / (2.0 * scale_);
    const double limit = std::max(0.0, 90.0 - halfHeight);
    centre_.setY(std::clamp(centre_.y(), -limit, limit));
}

sky::GeoPoint EclipseMapView::PlaceAt(QPointF pixel) const {
    const double lon = centre_.x() + (pixel.x() - width() / 2.0) / scale_;
    const double lat = centre_.y() - (pixel.y() - height() / 2.0) / scale_;
    return {lat, sky::WrapLongitude(lon)};
}

void EclipseMapView::ZoomAt(QPointF pixel, double factor) {
    const double lon = centre_.x() + (pixel.x() - width() / 2.0) / scale_;
    const double lat = centre_.y() - (pixel.y() - height() / 2.0) / scale_;
    const double scale = std::clamp(scale_ * factor, kMinScale, kMaxScale);
    // The place under the cursor stays there.
    centre_ = {lon - (pixel.x() - width() / 2.0) / scale, lat + (pixel.y() - height() / 2.0) / scale};
    scale_ = scale;
    Clamp();
    update();
}

void EclipseMapView::Render(QPainter& painter, const QRectF& area) const {
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(area, Colour("#e8f0f8"));
    const double ppd = scale_ * area.width() / std::max(1, width());
    const QPointF mid = area.center();
    auto toPixel = [&](double lon, double lat) {
        return QPointF(mid.x() + (lon - centre_.x()) * ppd, mid.y() - (lat - centre_.y()) * ppd);
    };
    // The plate repeats east and west so that a pan across the date line shows the other side.
    const double halfSpan = area.width() / (2.0 * ppd);
    std::vector<double> shifts;
    for (int k = -2; k <= 2; ++k) {
        const double s = 360.0 * k;
        if (centre_.x() - halfSpan < 180.0 + s && centre_.x() + halfSpan > -180.0 + s) shifts.push_back(s);
    }
    auto transform = [&](double shift) {
        QTransform t;
        t.translate(mid.x() + (shift - centre_.x()) * ppd, mid.y() + centre_.y() * ppd);
        t.scale(ppd, ppd);
        return t;
    };

    // Graticule: a step that leaves at least 60 pixels between lines.
    double step = 30.0;
    for (double s : {15.0, 10.0, 5.0, 2.0, 1.0, 0.5}) {
        if (s * ppd >= 60.0) step = s;
    }
    QPen grid(Colour("#b8c4d0"));
    grid.setCosmetic(true);
    painter.setPen(grid);
    painter.setFont(QFont(painter.font().family(), 7));
    const double west = centre_.x() - halfSpan, east = centre_.x() + halfSpan;
    for (double lon = std::ceil(west / step) * step; lon <= east; lon += step) {
        const QPointF top = toPixel(lon, 90.0), bottom = toPixel(lon, -90.0);
        painter.drawLine(top, bottom);
        painter.drawText(QPointF(top.x() + 2, area.bottom() - 3),
                         QString::number(std::fabs(std::remainder(lon, 360.0))) +
                             (std::remainder(lon, 360.0) < 0 ? QStringLiteral("W") : QStringLiteral("E")));
    }
    for (double lat = -90.0; lat <= 90.0; lat += step) {
        const QPointF y = toPixel(centre_.x(), lat);
        painter.drawLine(QPointF(area.left(), y.y()), QPointF(area.right(), y.y()));
        painter.drawText(
            QPointF(area.left() + 3, y.y() - 2),
            QString::number(std::fabs(lat)) + (lat < 0 ? QStringLiteral("S") : QStringLiteral("N")));
    }

    for (double shift : shifts) {
        painter.save();
        painter.setTransform(transform(shift), true);
        QPen coast(Colour("#55606b"));
        coast.setCosmetic(true);
        coast.setWidthF(0.8);
        painter.setPen(coast);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(coasts_);
        QPen border(Colour("#9aa4ae"));
        border.setCosmetic(true);
        border.setWidthF(0.7);
        border.setStyle(Qt::DashLine);
        painter.setPen(border);
        painter.drawPath(borders_);
        for (const Layer& layer : layers_) {
            QPen pen(layer.pen);
            pen.setCosmetic(true);
            pen.setWidthF(layer.width);
            pen.setStyle(layer.style);
            painter.setPen(layer.width > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(layer.fill.isValid() && layer.fill.alpha() > 0 ? QBrush(layer.fill)
                                                                            : QBrush(Qt::NoBrush));
            painter.drawPath(layer.path);
        }
        painter.restore();

        // Points with their labels, drawn in pixels.
        auto mark = [&](const sky::GeoPoint& g, const QString& text, const QColor& colour, double radius) {
            const QPointF p = toPixel(g.lon + shift, g.lat);
            if (!area.adjusted(-50, -50, 50, 50).contains(p)) return;
            painter.setPen(QPen(colour, 1.2));
            painter.setBrush(colour);
            painter.drawEllipse(p, radius, radius);
            if (!text.isEmpty()) painter.drawText(p + QPointF(radius + 3, -radius - 1), text);
        };
        painter.setFont(QFont(painter.font().family(), 8));
        if (content_.Solar) {
            const sky::SolarPath& p = *content_.Solar;
            // A time label where there is room for it: every mark once the marks stand 40 pixels apart.
            int every = 1;
            if (p.marks.size() > 1) {
                const double gap = sky::DistanceKm(p.marks[0].place, p.marks[1].place) / 111.0 * ppd;
                every = gap >= 40.0 ? 1 : gap >= 20.0 ? 2 : gap >= 7.0 ? 6 : 0;
            }
            const QPointF greatest = toPixel(p.greatest.lon + shift, p.greatest.lat);
            for (std::size_t k = 0; k < p.marks.size(); ++k) {
                // No time label over the greatest eclipse's own.
                const QPointF at = toPixel(p.marks[k].place.lon + shift, p.marks[k].place.lat);
                const bool clear = std::hypot(at.x() - greatest.x(), at.y() - greatest.y()) > 30.0;
                const bool label = clear && every > 0 && k % static_cast<std::size_t>(every) == 0;
                mark(p.marks[k].place, label ? TimeText(p.marks[k].jdUT) : QString(), Colour("#303030"), 1.8);
            }
            mark(p.greatest, QStringLiteral("Greatest eclipse ") + TimeText(p.greatestUT), Qt::black, 4.0);
        } else if (content_.Lunar) {
            for (const sky::LunarRegion& r : content_.Lunar->regions) {
                if (r.moment == sky::LunarMoment::Greatest) {
                    mark(r.subLunar, QStringLiteral("Moon in the zenith ") + TimeText(r.jdUT), Qt::black,
                         4.0);
                }
            }
        }
        if (content_.Place) mark(*content_.Place, QStringLiteral("Your place"), Colour("#8b008b"), 3.5);
    }

    // Legend.
    QStringList lines{Title(content_.Subject)};
    std::vector<QColor> swatches{QColor()};
    const QColor type = Colour(sky::TypeColour(content_.Subject.Label.type));
    if (content_.Solar) {
        if (!content_.Solar->centralLine.empty()) {
            lines << QStringLiteral("Central line, dots every 10 minutes UT")
                  << QStringLiteral("Path of the %1 eclipse")
                         .arg(QString::fromStdString(content_.Subject.Label.type));
            swatches.push_back(type.darker(130));
            swatches.push_back(type);
        }
        lines << QStringLiteral("Partial eclipse seen")
              << QStringLiteral("Begins, greatest, ends on the horizon");
        swatches.push_back(Colour("#1f77b4"));
        swatches.push_back(Colour("#5f5f5f"));
        if (content_.Solar->pathWidthKm) {
            lines << QStringLiteral("Path width at greatest eclipse: %1 km")
                         .arg(std::lround(*content_.Solar->pathWidthKm));
            swatches.push_back(QColor());
        }
    } else if (content_.Lunar) {
        const QString phase = content_.Lunar->umbral ? QStringLiteral("umbral") : QStringLiteral("penumbral");
        const char* colours[] = {"#1f77b4", "#2ca02c", "#d62728"};
        int k = 0;
        for (const sky::LunarRegion& r : content_.Lunar->regions) {
            const QString when =
                r.moment == sky::LunarMoment::Begin ? QStringLiteral("start of the %1 phase").arg(phase)
                : r.moment == sky::LunarMoment::End ? QStringLiteral("end of the %1 phase").arg(phase)
                                                    : QStringLiteral("greatest eclipse");
            lines << QStringLiteral("Moon up at the %1, %2 UT").arg(when, TimeText(r.jdUT));
            swatches.push_back(Colour(colours[k++ % 3]));
        }
    }
    if (MapOutlines().coasts.empty()) {
        lines << QStringLiteral("(no coastlines: the package marble-data is not installed)");
        swatches.push_back(QColor());
    }
    painter.setFont(QFont(painter.font().family(), 9));
    const QFontMetricsF fm(painter.font());
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    const double lh = fm.height() + 2;
    const QRectF box(area.left() + 8, area.top() + 8, w + 34, lh * static_cast<double>(lines.size()) + 8);
    painter.setPen(QPen(Colour("#808080")));
    painter.setBrush(Colour("#ffffff", 220));
    painter.drawRect(box);
    for (int k = 0; k < lines.size(); ++k) {
        const double y = box.top() + 4 + lh * k;
        if (swatches[static_cast<std::size_t>(k)].isValid()) {
            painter.fillRect(QRectF(box.left() + 6, y + lh / 2 - 4, 16, 8),
                             swatches[static_cast<std::size_t>(k)]);
        }
        painter.setPen(Qt::black);
        painter.drawText(QPointF(box.left() + (k == 0 ? 6 : 28), y + fm.ascent() + 1), lines[k]);
    }
    painter.restore();
}

void EclipseMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, rect());
}

void EclipseMapView::resizeEvent(QResizeEvent*) {
    if (!fitted_ && width() > 0 && height() > 0) {
        fitted_ = true;
        ShowEclipse();
    } else {
        Clamp();
    }
}

void EclipseMapView::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    ZoomAt(event->position(), std::pow(1.25, steps));
    event->accept();
}

void EclipseMapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void EclipseMapView::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_) {
        const QPointF d = event->position() - *dragFrom_;
        dragFrom_ = event->position();
        centre_ -= QPointF(d.x() / scale_, -d.y() / scale_);
        Clamp();
        update();
    }
    const sky::GeoPoint g = PlaceAt(event->position());
    emit CursorMoved(g.lat, g.lon);
}

void EclipseMapView::mouseReleaseEvent(QMouseEvent*) {
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
}

// ---------------------------------------------------------------- the window

EclipseMapForm::EclipseMapForm(EclipseMapContent content, QWidget* parent)
    : QMainWindow(parent, Qt::Window), content_(std::move(content)) {
    setObjectName(QStringLiteral("EclipseMapForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Map: ") + Title(content_.Subject));
    view_ = new EclipseMapView(content_, this);
    setCentralWidget(view_);

    auto* bar = addToolBar(QStringLiteral("Map"));
    bar->setObjectName(QStringLiteral("MapToolBar"));
    bar->setMovable(false);
    auto make = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        addAction(a);
        return a;
    };
    make("actShowEclipse", QStringLiteral("Whole eclipse"), QKeySequence(QStringLiteral("Ctrl+E")),
         [this] { view_->ShowEclipse(); });
    make("actShowWorld", QStringLiteral("Whole Earth"), QKeySequence(QStringLiteral("Ctrl+W")),
         [this] { view_->ShowWorld(); });
    make("actZoomIn", QStringLiteral("Zoom in"), QKeySequence::ZoomIn,
         [this] { view_->ZoomAt(view_->rect().center(), 1.5); });
    make("actZoomOut", QStringLiteral("Zoom out"), QKeySequence::ZoomOut,
         [this] { view_->ZoomAt(view_->rect().center(), 1 / 1.5); });
    bar->addSeparator();
    make("actSaveImage", QStringLiteral("Save image..."), QKeySequence::Save,
         [this] { actSaveImageExecute(); });
    make("actExportKml", QStringLiteral("Export KML..."), QKeySequence(),
         [this] { actExportExecute(sky::MapFormat::Kml); });
    make("actExportGeoJson", QStringLiteral("Export GeoJSON..."), QKeySequence(),
         [this] { actExportExecute(sky::MapFormat::GeoJson); });
    make("actDocumentation", QStringLiteral("Documentation"), QKeySequence(QStringLiteral("F1")), [this] {
        emit HelpRequested(
            QString::fromLatin1(kMapHelpKeyword.data(), static_cast<qsizetype>(kMapHelpKeyword.size())));
    });
    make("actCloseMap", QStringLiteral("Close"), QKeySequence(QStringLiteral("Ctrl+F4")),
         [this] { close(); });

    position_ = new QLabel(this);
    statusBar()->addWidget(position_, 1);
    const QString source = MapOutlines().coasts.empty()
                               ? QStringLiteral("No coastlines (install marble-data)")
                               : QStringLiteral("Coastlines and borders: World Data Bank II");
    statusBar()->addPermanentWidget(new QLabel(source, this));
    connect(view_, &EclipseMapView::CursorMoved, this, [this](double lat, double lon) {
        position_->setText(QStringLiteral("%1%2  %3%4")
                               .arg(std::fabs(lat), 0, 'f', 2)
                               .arg(lat < 0 ? QLatin1Char('S') : QLatin1Char('N'))
                               .arg(std::fabs(lon), 0, 'f', 2)
                               .arg(lon < 0 ? QLatin1Char('W') : QLatin1Char('E')));
    });
    resize(900, 560);
}

QAction* EclipseMapForm::Action(const QString& objectName) const {
    return findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
}

void EclipseMapForm::SaveImage(const QString& file) const {
    const QSize size = view_->size();
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(windowTitle());
        QPainter painter;
        if (!painter.begin(&svg))
            throw Error(WriteFailureText(file.toStdString(), "the picture cannot be written"));
        view_->Render(painter, QRectF(QPointF(0, 0), size));
        painter.end();
        return;
    }
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(2.0, 2.0);
        view_->Render(painter, QRectF(QPointF(0, 0), size));
    }
    // The picture goes to a temporary file beside the target and replaces it only when complete.
    ReplaceFile(file.toStdString(), [&](const std::filesystem::path& temporary) {
        if (!image.save(QString::fromStdString(temporary.string()), "PNG"))
            throw Error("the picture cannot be written");
    });
}

void EclipseMapForm::ExportMap(const QString& file, sky::MapFormat format) const {
    TFileReplacement target(file.toStdString());
    if (content_.Solar)
        sky::WriteSolarMap(*content_.Solar, content_.Subject.Label, format, target.Stream());
    else if (content_.Lunar)
        sky::WriteLunarMap(*content_.Lunar, content_.Subject.Label, format, target.Stream());
    target.Commit();
}

void EclipseMapForm::actSaveImageExecute() {
    const QString proposed = QStringLiteral("eclipse-%1.png").arg(content_.Subject.CatNo);
    const QString file = DialogSeam::SaveFileName(this, QStringLiteral("Save image"), proposed,
                                                  QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)"));
    if (file.isEmpty()) return;
    try {
        SaveImage(file);
    } catch (const std::exception& e) {
        DialogSeam::Error(this, QString::fromStdString(e.what()));
    }
}

void EclipseMapForm::actExportExecute(sky::MapFormat format) {
    const QString ext = QString::fromLatin1(sky::MapFormatExtension(format));
    const QString proposed = QStringLiteral("eclipse-%1.%2").arg(content_.Subject.CatNo).arg(ext);
    const QString filter = format == sky::MapFormat::Kml ? QStringLiteral("KML (*.kml)")
                                                         : QStringLiteral("GeoJSON (*.geojson *.json)");
    const QString file = DialogSeam::SaveFileName(this, QStringLiteral("Export map"), proposed, filter);
    if (file.isEmpty()) return;
    try {
        ExportMap(file, format);
    } catch (const std::exception& e) {
        DialogSeam::Error(this, QString::fromStdString(e.what()));
    }
}

// ---------------------------------------------------------------- "Map..." of windows 08 and 09

void TableForm::actMapExecute() {
    try {
        const EventTable& t = Table();
        if (t.RowCount() == 0) {
            DialogSeam::Error(this, QStringLiteral("There is no eclipse in the table to show on a map."));
            return;
        }
        const TTableSpec& definition = t.Definition();
        const int row = t.CurrentRow();
        const TEventResult& r = t.Result();
        const int catNo = static_cast<int>(r.Integer(StoredFieldIndex(definition, "CatNo"), row));
        const long double jd = r.Real(StoredFieldIndex(definition, "JD"), row);
        const std::string type(r.Text(StoredFieldIndex(definition, "EclType"), row));
        const TEclipseMapSubject subject =
            EclipseMapSubjectOf(definition.Number, catNo, jd, type, Context().Objects.DeltaT);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        EclipseMapContent content;
        try {
            content = MakeEclipseMapContent(subject);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        auto* map = new EclipseMapForm(std::move(content), this);
        connect(map, &EclipseMapForm::HelpRequested, this, &TableForm::HelpRequested);
        map->show();
        map->raise();
        map->activateWindow();
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

}  // namespace corvane::gui
