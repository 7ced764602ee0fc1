#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <string>
#include <vector>

#include "tables/chart_data.hpp"

class QListWidget;
class QStyle;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace corvane {
class EventTable;
}

namespace corvane::gui {

class ChartView;
class EventTableModel;

// The icon of "Chart...": the theme's line chart, or a small one drawn here.
QIcon ChartIcon(QStyle* style);

// The chart of one table window's result: a quantity chosen from a list against time, one line per
// body, pair, phase or eclipse type. It follows every new query of its window; a click on a point
// makes that row current in the window, hovering shows the row's texts. Each series is drawn from
// the points that matter at the current zoom (the core's reduction per pixel column), so a chart of
// some 300,000 events stays quick.
class ChartForm : public QMainWindow {
    Q_OBJECT

  public:
    // The chart of `table`, following it through `model` (the window's grid model); pictures are
    // proposed in `documentsDir`.
    ChartForm(EventTable& table, EventTableModel& model, std::string documentsDir);
    ~ChartForm() override;

    QChart* Chart() const { return chart_; }
    QChartView* View() const;
    QListWidget* QuantityList() const { return list_; }
    QValueAxis* TimeAxis() const { return xAxis_; }
    QValueAxis* ValueAxis() const { return yAxis_; }
    // The drawn line of each series (the current-row marker is not among them).
    const std::vector<QLineSeries*>& Lines() const { return lines_; }

    // The quantity shown, as an index into the table's ChartQuantities; -1 when there is none.
    int Quantity() const { return quantity_; }
    void SetQuantity(int quantity);
    const TChartData& Data() const { return data_; }
    const std::vector<std::vector<TChartPoint>>& ShownPoints() const { return shown_; }

    // Reads the window's result again (after a new query, time scale or formats); a hidden chart
    // waits until it is shown again.
    void Rebuild();
    // Shows the years x0 .. x1 (zoom and pan); the series are reduced anew for that range.
    void SetTimeRange(double x0, double x1);
    // The whole result again.
    void ResetZoom();

    // The row of the point under `at` (view coordinates) within a few pixels, or -1.
    int RowAt(const QPoint& at) const;
    // Where the point of a row is drawn (view coordinates); false when it is not drawn now.
    bool PositionOfRow(int row, QPoint& at) const;
    // What a click does: the row becomes current in the table window.
    void SelectRow(int row);
    // The hover text at `at`: the row's cells, or empty away from the points.
    QString ToolTipAt(const QPoint& at) const;

    // Writes the chart as it stands: PNG or SVG by the file's suffix. Raises corvane::Error.
    void SaveChart(const QString& path);

  signals:
    // F1/Documentation: the chart's help topic is asked for.
    void HelpRequested(const QString& keyword);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateActions();
    void FillQuantityList();
    void Reduce();          // the drawn points for the axis range and plot width
    void ScheduleReduce();  // once per burst of range changes
    void ShowCurrentRow();
    void SaveAs(const QString& caption, const QString& suffix, const QString& filter);
    QString TimeAxisTitle() const;

    EventTable& table_;
    EventTableModel& model_;
    std::string documentsDir_;
    QListWidget* list_ = nullptr;
    ChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    std::vector<QLineSeries*> lines_;
    QScatterSeries* current_ = nullptr;
    int quantity_ = -1;
    TChartData data_;
    std::vector<std::vector<TChartPoint>> shown_;
    bool reducePending_ = false;
    bool settingRange_ = false;
    bool shownOnce_ = false;
    bool stale_ = false;  // a new result came while the window was hidden
};

}  // namespace corvane::gui
