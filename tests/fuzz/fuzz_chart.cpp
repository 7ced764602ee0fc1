// libFuzzer target: chart data through the chart window's axis set-up. The input chooses a table
// (first byte), the stored values of its 50 rows (every measured field, eight bytes each as a
// double: huge, tiny, negative, infinite and missing values included), the order in which the
// chart switches between its quantities and a time range to zoom to. After each switch and zoom
// both axes must hold a bounded number of ticks (the set-up once let Qt Charts build millions).

#include <sqlite3.h>

#include <QApplication>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fuzz_program.hpp"
#include "gui/chart_form.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/table_form.hpp"
#include "tables/table_catalogue.hpp"

namespace {

using namespace corvane;

constexpr int kRows = 50;           // rows per table of the test database
constexpr double kMaxTicks = 1000;  // far above what a readable axis shows, far below a freeze

// Reads the input front to back; past its end every value is 0.
class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    double Double() {
        std::uint8_t bytes[sizeof(double)] = {};
        for (auto& b : bytes) b = Byte();
        double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The fields whose values the input sets: every measured quantity, not the instant that the range
// selects by nor the keys that name a row's series.
std::vector<std::string> MeasuredFields(const TTableSpec& definition) {
    static const std::set<std::string> kept{"JD", "Year", "Body", "Body1", "Body2", "Type", "SarosNum"};
    std::vector<std::string> fields;
    for (const TStoredField& f : definition.StoredFields)
        if (f.Type != TFieldType::Text && !kept.count(std::string(f.Name))) fields.emplace_back(f.Name);
    return fields;
}

void WriteRows(sqlite3* db, const TTableSpec& definition, InputReader& input) {
    const std::vector<std::string> fields = MeasuredFields(definition);
    if (fields.empty()) return;
    std::string sql = "UPDATE " + std::string(definition.TableName) + " SET ";
    for (std::size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + fields[i] + " = ?";
    sql += " WHERE rowid = ?";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int row = 1; row <= kRows; ++row) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            sqlite3_bind_double(statement, static_cast<int>(i + 1), input.Double());  // NaN binds NULL
        sqlite3_bind_int(statement, static_cast<int>(fields.size() + 1), row);
        if (sqlite3_step(statement) != SQLITE_DONE) std::abort();
        sqlite3_reset(statement);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(statement);
}

void CheckTicks(const QValueAxis* axis) {
    const double span = axis->max() - axis->min();
    if (axis->tickType() == QValueAxis::TicksDynamic) {
        if (!(axis->tickInterval() > 0) || !(span / axis->tickInterval() <= kMaxTicks)) std::abort();
    } else if (axis->tickCount() > kMaxTicks) {
        std::abort();
    }
}

void Check(const gui::ChartForm& chart) {
    CheckTicks(chart.TimeAxis());
    CheckTicks(chart.ValueAxis());
}

struct ChartSetup {
    ChartSetup() {
        if (sqlite3_open(fuzz::TheProgram().database.c_str(), &db) != SQLITE_OK) std::abort();
    }
    sqlite3* db = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ChartSetup setup;
    InputReader input(data, size);
    gui::TableForm& form = *fuzz::TheProgram().Main().Form(input.Byte() % 10);
    gui::DialogSeam::Reset();
    WriteRows(setup.db, form.Table().Definition(), input);
    form.actChartExecute();
    gui::ChartForm& chart = *form.ChartWindow();
    form.Calculate();  // the new values reach the chart with the window's new result
    Check(chart);
    const int quantities = static_cast<int>(form.Table().Definition().ChartQuantities.size());
    for (int i = 0; i < 4 && quantities > 0; ++i) {
        chart.SetQuantity(input.Byte() % quantities);
        Check(chart);
    }
    chart.SetTimeRange(input.Double(), input.Double());
    Check(chart);
    chart.ResetZoom();
    QApplication::processEvents();  // the reduction to the plot's new size runs once per burst
    Check(chart);
    chart.close();
    return 0;
}
