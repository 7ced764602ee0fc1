#include "tables/chart_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "timecore/ascii_text.hpp"
#include "timecore/calendar.hpp"
#include "timecore/error.hpp"
#include "timecore/number_text.hpp"
#include "timecore/stored_scalings.hpp"

namespace corvane {
namespace {

const TChartQuantity& QuantityOf(const EventTable& table, int quantity) {
    const auto& all = table.Definition().ChartQuantities;
    if (quantity < 0 || quantity >= static_cast<int>(all.size()))
        throw Error("There is no chart quantity number " + std::to_string(quantity) + ".");
    return all[static_cast<std::size_t>(quantity)];
}

// A quantity past the catalogue's list is a local column of the user's place (their order).
int LocalOf(const EventTable& table, int quantity) {
    const int own = static_cast<int>(table.Definition().ChartQuantities.size());
    return quantity >= own && quantity - own < table.LocalColumnCount() ? quantity - own : -1;
}

// A local column holds a quantity to draw when it has a unit or decimals: magnitudes, altitudes,
// durations; not the types and local times.
bool LocalChartable(const TLocalColumn& column) {
    return !column.Unit.empty() || column.Decimals > 0;
}

const TColumnSpec& ColumnOf(const EventTable& table, int column) {
    return table.Definition().Columns[static_cast<std::size_t>(column)];
}

double Scaled(std::int64_t stored, double scale) {
    return static_cast<double>(stored) / scale;
}

// The day of the year of a date as its calendar reads it (Julian before the reform, Gregorian
// after), with the time of day as the fraction: 1 January 0h is 1.0.
double DayOfYear(long double jd) {
    const TCalDate date = JDToCalDate(jd);
    int day = date.Day;
    for (int m = 1; m < date.Month; ++m) day += DaysInCalMonth(m, date.Year);
    const long double shifted = jd + 0.5L;
    return static_cast<double>(day) + static_cast<double>(shifted - std::floor(shifted));
}

// "01h02m03s", "04m12s" in minutes, or a plain number of minutes ("300.0", as older databases keep
// them); false for anything else ("", "-").
bool DurationMinutes(std::string_view text, double& minutes) {
    text = TrimControlsAndBlanks(text);
    long double plain = 0;
    if (ParseNumber(text, plain)) {
        minutes = static_cast<double>(plain);
        return true;
    }
    minutes = 0;
    bool any = false;
    long long number = -1;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            number = (number < 0 ? 0 : number * 10) + (c - '0');
            continue;
        }
        if (number < 0) return false;
        if (c == 'h')
            minutes += static_cast<double>(number) * 60.0;
        else if (c == 'm')
            minutes += static_cast<double>(number);
        else if (c == 's')
            minutes += static_cast<double>(number) / 60.0;
        else
            return false;
        number = -1;
        any = true;
    }
    return any && number < 0;
}

// True when a station cell of the row is empty: the body has no stations or none was found.
bool NoStation(const EventTable& table, int column, int row) {
    const TStationColumns& st = table.Definition().Stations;
    if (column < st.First || column > st.Last) return false;
    // The station groups are four columns each: date, days from the event, longitude, latitude.
    const int dateColumn = st.First + (column - st.First) / 4 * 4;
    return TrimControlsAndBlanks(table.Cell(row, dateColumn)).empty();
}

// The key that tells the series of a row apart, read from the stored fields of the series column.
std::int64_t SeriesKey(const EventTable& table, const TColumnSpec& column, int row) {
    const TEventResult& r = table.Result();
    const TCellRule& rule = column.Cell;
    switch (rule.Kind) {
        case TCellKind::Body:
        case TCellKind::Phase:
            return r.Integer(rule.At[0], row);
        case TCellKind::BodyPair:
            return r.Integer(rule.At[0], row) * 1000 + r.Integer(rule.At[1], row);
        default: {
            const std::string_view code = TrimControlsAndBlanks(r.Text(rule.At[0], row));
            return code.empty() ? -1 : static_cast<unsigned char>(code.front());
        }
    }
}

}  // namespace

std::vector<int> ChartQuantitiesShown(const EventTable& table) {
    std::vector<int> shown;
    const auto& all = table.Definition().ChartQuantities;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].Column < 0 || table.ColumnVisible(all[i].Column)) shown.push_back(static_cast<int>(i));
    for (int i = 0; i < table.LocalColumnCount(); ++i)
        if (LocalChartable(table.LocalColumn(i))) shown.push_back(static_cast<int>(all.size()) + i);
    return shown;
}

bool ChartValue(const EventTable& table, int quantity, int row, double& value) {
    if (const int local = LocalOf(table, quantity); local >= 0) {
        value = table.LocalNumber(row, local);
        return !std::isnan(value);
    }
    const TChartQuantity& q = QuantityOf(table, quantity);
    const TEventResult& r = table.Result();
    if (q.Value == TChartValue::Seconds) {
        if (r.IsNull(q.At, row)) return false;
        value = static_cast<double>(r.Integer(q.At, row));
        return true;
    }
    const TColumnSpec& c = ColumnOf(table, q.Column);
    const int f = c.Cell.At[0];
    if (q.Value == TChartValue::DayOfYear) {
        value = DayOfYear(table.ShownInstant(f, row));
        return true;
    }
    if (q.Value == TChartValue::Duration) return DurationMinutes(r.Text(f, row), value);
    if (NoStation(table, q.Column, row)) return false;
    switch (c.Cell.Kind) {
        case TCellKind::StoredReal:
            if (r.IsNull(f, row)) return false;
            value = r.Real(f, row);
            return true;
        case TCellKind::StoredInteger:
            if (r.IsNull(f, row)) return false;
            value = static_cast<double>(r.Integer(f, row));
            return true;
        case TCellKind::WholeNumber:
            value = static_cast<double>(r.Integer(f, row));
            return true;
        case TCellKind::Text: {  // a number kept as text (the path width in km)
            long long n = 0;
            if (!ParseInteger(r.Text(f, row), n)) return false;
            value = static_cast<double>(n);
            return true;
        }
        case TCellKind::AngleOrEmpty:
            if (r.IsNull(f, row)) return false;
            [[fallthrough]];
        case TCellKind::Angle:
        case TCellKind::StationAngle:
            value = Scaled(r.Integer(f, row), kStoredAngleScale);
            return true;
        case TCellKind::FullCircleAngle: {
            std::int64_t stored = r.Integer(f, row);
            if (stored < 0) stored += static_cast<std::int64_t>(kStoredFullCircle);
            value = Scaled(stored, kStoredAngleScale);
            return true;
        }
        case TCellKind::ElongationAngle: {
            const double e = Scaled(r.Integer(f, row), kStoredAngleScale);
            value = e > 180 ? 360 - e : e;
            return true;
        }
        case TCellKind::Distance:
            value = Scaled(r.Integer(f, row), kStoredDistanceScale);
            return true;
        case TCellKind::Magnitude:
            value = Scaled(r.Integer(f, row), kStoredMagnitudeScale);
            return true;
        case TCellKind::EclipseRatio:
            value = r.Real(f, row) / kStoredEclipseScale;
            return true;
        case TCellKind::GeoLatitude:
            value = Scaled(r.Integer(f, row), c.Cell.Scale);
            return true;
        case TCellKind::GeoLongitude: {
            // As the cell shows it: moved from the canon's Delta T to ours.
            const long double correction = static_cast<long double>(r.Integer(c.Cell.At[1], row)) / 86400.0L -
                                           table.DeltaTState().DeltaT(r.Real(c.Cell.At[2], row));
            value = static_cast<double>(Scaled(r.Integer(f, row), c.Cell.Scale) + correction * 360.0L);
            return true;
        }
        default:
            return false;
    }
}

double ChartTime(const EventTable& table, int quantity, int row) {
    const TTableSpec& s = table.Definition();
    if (const int local = LocalOf(table, quantity); local >= 0)
        return static_cast<double>(JDToDecimalYear(table.ShownInstant(table.LocalColumn(local).InstantAt, row)));
    const TChartQuantity& q = QuantityOf(table, quantity);
    const int column = s.ChartInstantColumn >= 0 ? s.ChartInstantColumn : q.Column;
    return static_cast<double>(JDToDecimalYear(table.ShownInstant(ColumnOf(table, column).Cell.At[0], row)));
}

std::string ChartQuantityCaption(const EventTable& table, int quantity) {
    if (const int local = LocalOf(table, quantity); local >= 0)
        return std::string(table.LocalColumn(local).Caption) + " (" + table.LocalGroupCaption() + ")";
    return std::string(QuantityOf(table, quantity).Caption);
}

std::string ChartQuantityUnit(const EventTable& table, int quantity) {
    if (const int local = LocalOf(table, quantity); local >= 0) return std::string(table.LocalColumn(local).Unit);
    return std::string(QuantityOf(table, quantity).Unit);
}

TChartData BuildChartData(const EventTable& table, int quantity) {
    const TTableSpec& s = table.Definition();
    TChartData data;
    data.Quantity = ChartQuantityCaption(table, quantity);
    data.Unit = ChartQuantityUnit(table, quantity);
    std::unordered_map<std::int64_t, std::size_t> seriesOfKey;
    const TColumnSpec* seriesColumn =
        s.ChartSeriesColumn >= 0 ? &ColumnOf(table, s.ChartSeriesColumn) : nullptr;
    const TColumnSpec* splitColumn =
        s.ChartSplit.Column >= 0 ? &ColumnOf(table, s.ChartSplit.Column) : nullptr;
    for (int row = 0; row < table.RowCount(); ++row) {
        double y = 0;
        if (!ChartValue(table, quantity, row, y)) continue;
        std::int64_t key = seriesColumn ? SeriesKey(table, *seriesColumn, row) : 0;
        // A split code is a character or -1: 9 bits beside the series key.
        if (splitColumn) key = key * 512 + SeriesKey(table, *splitColumn, row) + 1;
        auto [at, added] = seriesOfKey.try_emplace(key, data.Series.size());
        if (added) {
            data.Series.emplace_back();
            std::string& name = data.Series.back().Name;
            name = seriesColumn ? std::string(TrimControlsAndBlanks(table.Cell(row, s.ChartSeriesColumn)))
                                : data.Quantity;
            if (splitColumn) {
                const std::string code(TrimControlsAndBlanks(table.Cell(row, s.ChartSplit.Column)));
                std::string_view word = code;
                for (const auto& [text, named] : s.ChartSplit.Names)
                    if (text == code) word = named;
                name += " (" + std::string(word) + ")";
            }
        }
        TChartSeries& series = data.Series[at->second];
        series.X.push_back(ChartTime(table, quantity, row));
        series.Y.push_back(y);
        series.Rows.push_back(row);
    }
    bool first = true;
    for (TChartSeries& series : data.Series) {
        // The result may be sorted by anything; a chart needs its series in time order.
        if (!std::is_sorted(series.X.begin(), series.X.end())) {
            std::vector<std::size_t> order(series.X.size());
            std::iota(order.begin(), order.end(), std::size_t{0});
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return series.X[a] < series.X[b]; });
            TChartSeries sorted{series.Name, {}, {}, {}};
            for (const std::size_t i : order) {
                sorted.X.push_back(series.X[i]);
                sorted.Y.push_back(series.Y[i]);
                sorted.Rows.push_back(series.Rows[i]);
            }
            series = std::move(sorted);
        }
        data.PointCount += static_cast<int>(series.X.size());
        const auto [yLow, yHigh] = std::minmax_element(series.Y.begin(), series.Y.end());
        if (first) {
            data.XMin = series.X.front();
            data.XMax = series.X.back();
            data.YMin = *yLow;
            data.YMax = *yHigh;
            first = false;
        } else {
            data.XMin = std::min(data.XMin, series.X.front());
            data.XMax = std::max(data.XMax, series.X.back());
            data.YMin = std::min(data.YMin, *yLow);
            data.YMax = std::max(data.YMax, *yHigh);
        }
    }
    return data;
}

std::vector<TChartPoint> ReduceSeries(const TChartSeries& series, double x0, double x1, int pixelColumns) {
    std::vector<TChartPoint> out;
    const auto n = static_cast<std::ptrdiff_t>(series.X.size());
    if (n == 0 || !(x1 > x0)) return out;
    // The first point at or after x0 and the first after x1, widened by one on each side.
    std::ptrdiff_t begin = std::lower_bound(series.X.begin(), series.X.end(), x0) - series.X.begin();
    std::ptrdiff_t end = std::upper_bound(series.X.begin(), series.X.end(), x1) - series.X.begin();
    begin = std::max<std::ptrdiff_t>(begin - 1, 0);
    end = std::min<std::ptrdiff_t>(end + 1, n);
    const auto point = [&](std::ptrdiff_t i) {
        const auto k = static_cast<std::size_t>(i);
        return TChartPoint{series.X[k], series.Y[k], series.Rows[k]};
    };
    const int columns = std::max(pixelColumns, 1);
    if (end - begin <= 2 * static_cast<std::ptrdiff_t>(columns)) {
        out.reserve(static_cast<std::size_t>(end - begin));
        for (std::ptrdiff_t i = begin; i < end; ++i) out.push_back(point(i));
        return out;
    }
    out.reserve(2 * static_cast<std::size_t>(columns) + 2);
    const double perColumn = (x1 - x0) / columns;
    std::ptrdiff_t i = begin;
    while (i < end) {
        const double x = series.X[static_cast<std::size_t>(i)];
        if (x < x0 || x > x1) {  // the neighbours outside the range stay as they are
            out.push_back(point(i++));
            continue;
        }
        const int column = std::min(static_cast<int>((x - x0) / perColumn), columns - 1);
        std::ptrdiff_t low = i, high = i;
        for (++i; i < end; ++i) {
            const double xi = series.X[static_cast<std::size_t>(i)];
            if (xi > x1 || std::min(static_cast<int>((xi - x0) / perColumn), columns - 1) != column) break;
            if (series.Y[static_cast<std::size_t>(i)] < series.Y[static_cast<std::size_t>(low)]) low = i;
            if (series.Y[static_cast<std::size_t>(i)] > series.Y[static_cast<std::size_t>(high)]) high = i;
        }
        out.push_back(point(std::min(low, high)));
        if (low != high) out.push_back(point(std::max(low, high)));
    }
    return out;
}

TChartHit NearestPoint(const std::vector<std::vector<TChartPoint>>& shown, double x, double y,
                       double xPerPixel, double yPerPixel, double radius) {
    TChartHit hit;
    double best = radius * radius;
    for (std::size_t s = 0; s < shown.size(); ++s) {
        for (const TChartPoint& p : shown[s]) {
            const double dx = (p.X - x) * xPerPixel;
            const double dy = (p.Y - y) * yPerPixel;
            const double d = dx * dx + dy * dy;
            if (d <= best) {
                best = d;
                hit = {static_cast<int>(s), p.Row};
            }
        }
    }
    return hit;
}

std::string RowSummary(const EventTable& table, int row) {
    std::string text;
    for (int c = 0; c < table.ColumnCount(); ++c) {
        if (!table.ColumnVisible(c)) continue;
        const std::string cell(TrimControlsAndBlanks(table.Cell(row, c)));
        if (cell.empty()) continue;
        if (!text.empty()) text += '\n';
        text += std::string(table.HeaderText(c)) + ": " + cell;
    }
    for (int i = 0; i < table.LocalColumnCount(); ++i) {
        const std::string cell(TrimControlsAndBlanks(table.LocalCell(row, i)));
        if (cell.empty()) continue;
        if (!text.empty()) text += '\n';
        text += std::string(table.LocalHeaderText(i)) + ": " + cell;
    }
    return text;
}

}  // namespace corvane
