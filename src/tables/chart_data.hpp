#pragma once

#include <string>
#include <vector>

#include "tables/event_table.hpp"

namespace corvane {

// The numbers behind a chart of one table window's result: one quantity against time, one series
// per body, pair, phase or eclipse type. Built from the stored values (never from cell texts), with
// time as decimal years in the window's time scale; rows keep their result index, so a point leads
// back to its row.

// One series, sorted by time.
struct TChartSeries {
    std::string Name;
    std::vector<double> X;  // decimal years
    std::vector<double> Y;  // the quantity in its unit
    std::vector<int> Rows;  // result rows (0-based)
};

struct TChartData {
    std::string Quantity;  // caption of the quantity
    std::string Unit;
    std::vector<TChartSeries> Series;
    int PointCount = 0;
    // The extent of all points; equal bounds when there is at most one distinct value.
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

// The quantities a chart of the table can show now, as indices into its catalogue's
// ChartQuantities: those whose column is visible (stations only while the query holds them).
std::vector<int> ChartQuantitiesShown(const EventTable& table);

// Indices past the catalogue's ChartQuantities are the local columns of the user's place that hold
// numbers (magnitudes, altitudes, durations), in their order, while the table has a place.
// The caption ("Local magnitude (Seen from Berlin)") and unit of a quantity.
std::string ChartQuantityCaption(const EventTable& table, int quantity);
std::string ChartQuantityUnit(const EventTable& table, int quantity);

// The value of quantity `quantity` (index into ChartQuantities) in result row `row`; false when the
// row has none (an empty cell, no station, no central duration).
bool ChartValue(const EventTable& table, int quantity, int row, double& value);

// The decimal year a chart puts row `row` at for quantity `quantity`, in the window's time scale.
double ChartTime(const EventTable& table, int quantity, int row);

// All points of the quantity in the table's current result, grouped into series in the order their
// names first occur.
TChartData BuildChartData(const EventTable& table, int quantity);

// A point as drawn: where, and the row it stands for.
struct TChartPoint {
    double X, Y;
    int Row;
};

// The points of one series worth drawing between x0 and x1 on a plot `pixelColumns` wide: per pixel
// column the lowest and the highest point (in time order), so that a line through them covers what
// every point would cover, plus the nearest point outside each end so that the line reaches the
// edges. Series with few points in the range come back whole.
std::vector<TChartPoint> ReduceSeries(const TChartSeries& series, double x0, double x1, int pixelColumns);

// The row of the drawn point nearest to (x, y), when it lies within `radius` pixels; -1 otherwise.
// `xPerPixel` and `yPerPixel` convert the data units to pixels.
struct TChartHit {
    int Series = -1;
    int Row = -1;
};
TChartHit NearestPoint(const std::vector<std::vector<TChartPoint>>& shown, double x, double y,
                       double xPerPixel, double yPerPixel, double radius);

// The texts of a row as the grid shows them, one "Header: text" line per visible, non-empty cell.
std::string RowSummary(const EventTable& table, int row);

}  // namespace corvane
