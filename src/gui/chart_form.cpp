#include "gui/chart_form.hpp"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

#include "gui/dialog_seam.hpp"
#include "gui/event_table_model.hpp"
#include "gui/grid_font.hpp"
#include "gui/help_keywords.hpp"
#include "gui/qt_text.hpp"
#include "gui/report_files.hpp"
#include "tables/event_table.hpp"
#include "timecore/error.hpp"

namespace corvane::gui {

// Pixels around a point within which hovering and clicking find it.
constexpr double kHitRadius = 6;
// A drag shorter than this is a click.
constexpr int kClickSlop = 3;

// The plot: a press and release on the same spot is a click on a point, a drag pans in time, the
// wheel zooms in time around the pointer, and the pointer shows the row under it.
class ChartView : public QChartView {
  public:
    ChartView(QChart* chart, ChartForm& form, QWidget* parent) : QChartView(chart, parent), form_(form) {
        setMouseTracking(true);
        setRenderHint(QPainter::Antialiasing, false);  // thousands of segments: crisp and quick
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QChartView::mousePressEvent(event);
        pressedAt_ = lastAt_ = event->position().toPoint();
        dragging_ = false;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        if (event->buttons() & Qt::LeftButton) {
            if (!dragging_ && (at - pressedAt_).manhattanLength() > kClickSlop) dragging_ = true;
            if (dragging_) {
                const double width = chart()->plotArea().width();
                const double x0 = form_.TimeAxis()->min(), x1 = form_.TimeAxis()->max();
                if (width > 0) {
                    const double shift = (lastAt_.x() - at.x()) * (x1 - x0) / width;
                    form_.SetTimeRange(x0 + shift, x1 + shift);
                }
                lastAt_ = at;
            }
            event->accept();
            return;
        }
        const QString text = form_.ToolTipAt(at);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(mapToGlobal(at), text, this);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QChartView::mouseReleaseEvent(event);
        if (!dragging_) {
            const int row = form_.RowAt(event->position().toPoint());
            if (row >= 0) form_.SelectRow(row);
        }
        dragging_ = false;
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override {
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0) return;
        const QRectF plot = chart()->plotArea();
        const QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
        const double x0 = form_.TimeAxis()->min(), x1 = form_.TimeAxis()->max();
        const double fraction =
            plot.width() > 0 ? std::clamp((at.x() - plot.left()) / plot.width(), 0.0, 1.0) : 0.5;
        const double pivot = x0 + fraction * (x1 - x0);
        const double factor = std::pow(0.8, steps);
        form_.SetTimeRange(pivot - (pivot - x0) * factor, pivot + (x1 - pivot) * factor);
        event->accept();
    }

  private:
    ChartForm& form_;
    QPoint pressedAt_, lastAt_;
    bool dragging_ = false;
};

namespace {

// A small line chart drawn for the toolbar when the icon theme has none.
QIcon DrawnChartIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.drawLine(1, 1, 1, 14);
    p.drawLine(1, 14, 15, 14);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    const QPoint line[] = {{3, 11}, {6, 6}, {9, 9}, {14, 3}};
    p.drawPolyline(line, 4);
    return QIcon(pixmap);
}

// Values beyond this are no measure of anything a table holds; the axis stops there, so that its
// span stays finite.
constexpr double kAxisLimit = 1e300;
// The narrowest span of an axis, relative to its values and absolutely: a tick spacing below a
// billionth of the values would no longer move a tick when added to it.
constexpr double kLeastRelativeSpan = 1e-9;
constexpr double kLeastSpan = 1e-9;

// An axis range with ticks at round values (1, 2 or 5 times a power of ten), about `count` of
// them, labelled with as many decimals as the step needs.
struct AxisScale {
    double Min = 0, Max = 1, Step = 0.2;
    QString LabelFormat;
};

AxisScale RoundScale(double low, double high, int count) {
    const auto bounded = [](double v) {
        return std::isnan(v) ? 0.0 : std::clamp(v, -kAxisLimit, kAxisLimit);
    };
    low = bounded(low);
    high = bounded(high);
    if (low > high) std::swap(low, high);
    const double least = std::max(std::max(std::fabs(low), std::fabs(high)) * kLeastRelativeSpan, kLeastSpan);
    if (high - low < least) {
        const double centre = low / 2 + high / 2;
        low = centre - least / 2;
        high = centre + least / 2;
    }
    AxisScale scale;
    scale.Min = low;
    scale.Max = high;
    const double raw = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    scale.Step = raw / power < 1.5   ? power
                 : raw / power < 3.5 ? 2 * power
                 : raw / power < 7.5 ? 5 * power
                                     : 10 * power;
    const double largest = std::max(std::fabs(low), std::fabs(high));
    if (largest >= 1e9 || scale.Step < 1e-6) {
        scale.LabelFormat = QStringLiteral("%.6g");
    } else {
        const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(scale.Step) + 1e-9)));
        scale.LabelFormat = QStringLiteral("%.%1f").arg(decimals);
    }
    return scale;
}

// Puts a scale on an axis. Qt Charts lays the ticks out again inside every change of range, tick
// interval or tick type, so no step in between may pair a wide range with a fine spacing (the
// new range with the previous quantity's spacing made tens of thousands of ticks): a coarser
// spacing goes in before the wider range, a finer one after the narrower range.
void ApplyScale(QValueAxis* axis, const AxisScale& scale) {
    if (axis->tickType() != QValueAxis::TicksDynamic) {
        axis->setRange(scale.Min, scale.Max);  // fixed ticks: a fixed count whatever the range
        axis->setTickInterval(scale.Step);
        axis->setTickAnchor(0);
        axis->setTickType(QValueAxis::TicksDynamic);
    } else if (scale.Step >= axis->tickInterval()) {
        axis->setTickInterval(scale.Step);
        axis->setRange(scale.Min, scale.Max);
    } else {
        axis->setRange(scale.Min, scale.Max);
        axis->setTickInterval(scale.Step);
    }
    axis->setLabelFormat(scale.LabelFormat);
}

// Shown points of a series above this many per pixel column count as dense: no markers then.
bool Sparse(std::size_t points, double plotWidth) {
    return static_cast<double>(points) * 4 <= plotWidth;
}

}  // namespace

QIcon ChartIcon(QStyle* style) {
    if (QIcon::hasThemeIcon(QStringLiteral("office-chart-line")))
        return ThemeIcon("office-chart-line", style);
    return DrawnChartIcon();
}

ChartForm::ChartForm(EventTable& table, EventTableModel& model, std::string documentsDir)
    : QMainWindow(nullptr), table_(table), model_(model), documentsDir_(std::move(documentsDir)) {
    setObjectName(QStringLiteral("TChartForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    chart_ = new QChart();
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setTitleFont(StatusBarFont());
    xAxis_ = new QValueAxis(chart_);
    yAxis_ = new QValueAxis(chart_);
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);

    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(panel);
    list_->setObjectName(QStringLiteral("QuantityList"));
    list_->setFixedWidth(210);
    view_ = new ChartView(chart_, *this, panel);
    view_->setObjectName(QStringLiteral("ChartView"));
    layout->addWidget(list_);
    layout->addWidget(view_, 1);
    setCentralWidget(panel);
    CreateActions();
    resize(900, 520);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int index) {
        if (index < 0) return;
        const int q = list_->item(index)->data(Qt::UserRole).toInt();
        if (q != quantity_) SetQuantity(q);
    });
    connect(xAxis_, &QValueAxis::rangeChanged, this, [this] {
        if (!settingRange_) ScheduleReduce();
    });
    connect(chart_, &QChart::plotAreaChanged, this, [this] { ScheduleReduce(); });
    // The window's new results and row moves reach the chart through the grid's model.
    connect(&model_, &QAbstractItemModel::modelReset, this, &ChartForm::Rebuild);
    connect(&model_, &EventTableModel::currentRowMoved, this, &ChartForm::ShowCurrentRow);
    Rebuild();
}

ChartForm::~ChartForm() = default;

QChartView* ChartForm::View() const {
    return view_;
}

void ChartForm::CreateActions() {
    auto* bar = addToolBar(QStringLiteral("Chart"));
    bar->setObjectName(QStringLiteral("ChartToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [&](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, handler] {
            try {
                handler();
            } catch (const std::exception& e) {
                DialogSeam::Error(this, QString::fromUtf8(e.what()));
            }
        });
        addAction(a);
        bar->addAction(a);
        return a;
    };
    add("actSavePng", QStringLiteral("Save as PNG..."), {}, [this] {
        SaveAs(QStringLiteral("Save chart as PNG"), QStringLiteral("png"),
               QStringLiteral("PNG image (*.png)"));
    });
    add("actSaveSvg", QStringLiteral("Save as SVG..."), {}, [this] {
        SaveAs(QStringLiteral("Save chart as SVG"), QStringLiteral("svg"),
               QStringLiteral("SVG drawing (*.svg)"));
    });
    bar->addSeparator();
    const auto zoom = [this](double factor) {
        const double x0 = xAxis_->min(), x1 = xAxis_->max(), mid = (x0 + x1) / 2;
        SetTimeRange(mid - (mid - x0) * factor, mid + (x1 - mid) * factor);
    };
    add("actZoomIn", QStringLiteral("Zoom in"), QKeySequence::ZoomIn, [zoom] { zoom(0.5); });
    add("actZoomOut", QStringLiteral("Zoom out"), QKeySequence::ZoomOut, [zoom] { zoom(2.0); });
    add("actWholeRange", QStringLiteral("Whole range"), QKeySequence(QStringLiteral("Ctrl+0")),
        [this] { ResetZoom(); });
    bar->addSeparator();
    add("actDocumentation", QStringLiteral("Documentation"), QKeySequence(QStringLiteral("F1")), [this] {
        emit HelpRequested(
            QString::fromLatin1(kChartHelpKeyword.data(), static_cast<qsizetype>(kChartHelpKeyword.size())));
    });
    add("actClose", QStringLiteral("Close"), QKeySequence(QStringLiteral("Ctrl+F4")), [this] { close(); });
}

void ChartForm::FillQuantityList() {
    const std::vector<int> shown = ChartQuantitiesShown(table_);
    if (std::find(shown.begin(), shown.end(), quantity_) == shown.end())
        quantity_ = shown.empty() ? -1 : shown.front();
    QSignalBlocker block(list_);
    list_->clear();
    for (const int q : shown) {
        const std::string caption = ChartQuantityCaption(table_, q);
        auto* item = new QListWidgetItem(QString::fromStdString(caption), list_);
        item->setData(Qt::UserRole, q);
        if (q == quantity_) list_->setCurrentItem(item);
    }
}

QString ChartForm::TimeAxisTitle() const {
    return table_.UseET() ? QStringLiteral("Year (TD)") : QStringLiteral("Year (UT)");
}

void ChartForm::SetQuantity(int quantity) {
    quantity_ = quantity;
    Rebuild();
}

void ChartForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    shownOnce_ = true;
    if (stale_) Rebuild();
}

void ChartForm::Rebuild() {
    // Ten windows switch their time scale together; a chart nobody sees need not follow each time.
    stale_ = !isVisible() && shownOnce_;
    if (stale_) return;
    const EventTable& table = table_;
    setWindowTitle(QStringLiteral("Chart: ") + QString::fromStdString(table.Title()));
    FillQuantityList();
    chart_->removeAllSeries();
    lines_.clear();
    current_ = nullptr;
    shown_.clear();
    data_ = quantity_ >= 0 ? BuildChartData(table, quantity_) : TChartData{};

    chart_->setTitle(QString::fromStdString(table.Title()));
    xAxis_->setTitleText(TimeAxisTitle());
    QString valueTitle = QString::fromStdString(data_.Quantity);
    if (!data_.Unit.empty()) valueTitle += QStringLiteral(", ") + QString::fromStdString(data_.Unit);
    yAxis_->setTitleText(valueTitle);
    for (const TChartSeries& s : data_.Series) {
        auto* line = new QLineSeries(chart_);
        line->setName(QString::fromStdString(s.Name));
        chart_->addSeries(line);
        line->attachAxis(xAxis_);
        line->attachAxis(yAxis_);
        lines_.push_back(line);
    }
    current_ = new QScatterSeries(chart_);
    current_->setName(QStringLiteral("Current row"));
    current_->setMarkerSize(13);
    current_->setBrush(Qt::NoBrush);  // a ring around the point
    current_->setPen(QPen(QColor(220, 0, 0), 2));
    chart_->addSeries(current_);
    current_->attachAxis(xAxis_);
    current_->attachAxis(yAxis_);
    for (QLegendMarker* marker : chart_->legend()->markers(current_)) marker->setVisible(false);
    ResetZoom();
}

void ChartForm::ResetZoom() {
    double x0 = data_.XMin, x1 = data_.XMax;
    const double margin = x1 > x0 ? (x1 - x0) * 0.02 : 1.0;
    SetTimeRange(x0 - margin, x1 + margin);
}

void ChartForm::SetTimeRange(double x0, double x1) {
    if (!(x1 > x0)) return;
    settingRange_ = true;
    ApplyScale(xAxis_, RoundScale(x0, x1, 6));
    settingRange_ = false;
    Reduce();
}

void ChartForm::ScheduleReduce() {
    if (reducePending_) return;
    reducePending_ = true;
    QTimer::singleShot(0, this, [this] {
        reducePending_ = false;
        Reduce();
    });
}

void ChartForm::Reduce() {
    const double x0 = xAxis_->min(), x1 = xAxis_->max();
    const double plotWidth = std::max(chart_->plotArea().width(), 100.0);
    const int columns = static_cast<int>(std::ceil(plotWidth));
    shown_.assign(data_.Series.size(), {});
    double low = 0, high = 0;
    bool any = false;
    for (std::size_t i = 0; i < data_.Series.size(); ++i) {
        shown_[i] = ReduceSeries(data_.Series[i], x0, x1, columns);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(shown_[i].size()));
        for (const TChartPoint& p : shown_[i]) {
            points.append(QPointF(p.X, p.Y));
            if (p.X < x0 || p.X > x1 || !std::isfinite(p.Y)) continue;
            low = any ? std::min(low, p.Y) : p.Y;
            high = any ? std::max(high, p.Y) : p.Y;
            any = true;
        }
        lines_[i]->replace(points);
        const bool sparse = Sparse(shown_[i].size(), plotWidth);
        lines_[i]->setPointsVisible(sparse);
        if (sparse) lines_[i]->setMarkerSize(5);
    }
    // The value axis fits the points in view.
    if (any) {
        const double margin = high > low ? (high - low) * 0.05 : std::max(std::fabs(high) * 0.05, 1.0);
        ApplyScale(yAxis_, RoundScale(low - margin, high + margin, 6));
    }
    ShowCurrentRow();
}

void ChartForm::ShowCurrentRow() {
    if (current_ == nullptr) return;
    const EventTable& table = table_;
    double y = 0;
    if (quantity_ < 0 || table.RowCount() == 0 || !ChartValue(table, quantity_, table.CurrentRow(), y)) {
        current_->clear();
        return;
    }
    current_->replace(QList<QPointF>{QPointF(ChartTime(table, quantity_, table.CurrentRow()), y)});
}

int ChartForm::RowAt(const QPoint& at) const {
    const QRectF plot = chart_->plotArea();
    const double xSpan = xAxis_->max() - xAxis_->min(), ySpan = yAxis_->max() - yAxis_->min();
    if (plot.isEmpty() || xSpan <= 0 || ySpan <= 0) return -1;
    const QPointF p = chart_->mapFromScene(view_->mapToScene(at));
    const double x = xAxis_->min() + (p.x() - plot.left()) / plot.width() * xSpan;
    const double y = yAxis_->min() + (plot.bottom() - p.y()) / plot.height() * ySpan;
    return NearestPoint(shown_, x, y, plot.width() / xSpan, plot.height() / ySpan, kHitRadius).Row;
}

bool ChartForm::PositionOfRow(int row, QPoint& at) const {
    const QRectF plot = chart_->plotArea();
    const double xSpan = xAxis_->max() - xAxis_->min(), ySpan = yAxis_->max() - yAxis_->min();
    if (plot.isEmpty() || xSpan <= 0 || ySpan <= 0) return false;
    for (const auto& series : shown_) {
        for (const TChartPoint& p : series) {
            if (p.Row != row) continue;
            const QPointF inChart(plot.left() + (p.X - xAxis_->min()) / xSpan * plot.width(),
                                  plot.bottom() - (p.Y - yAxis_->min()) / ySpan * plot.height());
            at = view_->mapFromScene(chart_->mapToScene(inChart));
            return plot.contains(inChart);
        }
    }
    return false;
}

void ChartForm::SelectRow(int row) {
    table_.MoveToRecord(row + 1);
}

QString ChartForm::ToolTipAt(const QPoint& at) const {
    const int row = RowAt(at);
    return row < 0 ? QString() : QString::fromStdString(RowSummary(table_, row));
}

void ChartForm::SaveChart(const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(view_->size());
        svg.setViewBox(QRect(QPoint(0, 0), view_->size()));
        svg.setTitle(chart_->title());
        svg.setDescription(yAxis_->titleText() + QStringLiteral(" against ") + xAxis_->titleText());
        QPainter painter(&svg);
        view_->render(&painter);
        painter.end();
    } else {
        if (!view_->grab().toImage().save(&buffer, "PNG"))
            throw Error("The chart could not be drawn as PNG.");
    }
    WriteWhole(path, bytes);
}

void ChartForm::SaveAs(const QString& caption, const QString& suffix, const QString& filter) {
    const QString proposed = QString::fromStdString(documentsDir_) +
                             QStringLiteral("chart.") + suffix;
    QString path = DialogSeam::SaveFileName(this, caption, proposed, filter);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
    SaveChart(path);
}

}  // namespace corvane::gui
