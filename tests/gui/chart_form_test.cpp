// The chart window of a table window: what it draws, a click on a point, following new queries,
// the hover text and the saved files.
#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/chart_form.hpp"
#include "gui_fixture.hpp"

namespace corvane::gui::test {
namespace {

class ChartTest : public GuiTest {
  protected:
    // Window 03 with Mars, Saturn and Uranus from 1800 on (four rows, one of Mars in 1850), and its
    // chart opened with Ctrl+K's action.
    ChartForm& OpenOppositionsChart() {
        TableForm& form = Form(3);
        TTableState s = form.Table().State();
        s.Start = 1800;
        s.Bodies = {3, 5, 6};
        form.Table().AssignState(s);
        form.Calculate();
        form.Action("actChart")->trigger();
        ChartForm* chart = form.ChartWindow();
        EXPECT_NE(chart, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chart));
        QApplication::processEvents();  // the plot's layout, then the reduction for its width
        return *chart;
    }
};

// Watches an axis for as long as it lives: after every change of its range, tick interval or tick
// type, the number of ticks that Qt Charts has just laid out (it does so inside each of these
// calls), and the largest such number seen.
class TickWatch {
  public:
    explicit TickWatch(QValueAxis* axis) : axis_(axis) {
        QObject::connect(axis, &QValueAxis::rangeChanged, axis, [this] { Seen(); });
        QObject::connect(axis, &QValueAxis::tickIntervalChanged, axis, [this] { Seen(); });
        QObject::connect(axis, &QValueAxis::tickTypeChanged, axis, [this] { Seen(); });
    }
    double Most() const { return most_; }
    double Now() const {
        if (axis_->tickType() != QValueAxis::TicksDynamic) return axis_->tickCount();
        const double ticks = (axis_->max() - axis_->min()) / axis_->tickInterval();
        return std::isfinite(ticks) ? ticks : 1e300;
    }

  private:
    void Seen() { most_ = std::max(most_, Now()); }
    QValueAxis* axis_;
    double most_ = 0;
};

// Far more than a readable axis shows, far fewer than a frozen program builds.
constexpr double kTickBound = 50;

int PointsDrawn(const ChartForm& chart) {
    int points = 0;
    for (const QLineSeries* line : chart.Lines()) points += static_cast<int>(line->count());
    return points;
}

TEST_F(ChartTest, ChartOfTheResultOneLinePerBodyWithEveryPoint) {
    ASSERT_NE(Start(), nullptr);
    ChartForm& chart = OpenOppositionsChart();
    EXPECT_TRUE(chart.isVisible());
    EXPECT_EQ(chart.windowTitle(), "Chart: Oppositions of the planets");
    // One offscreen render, then what it drew: three series (the current-row marker aside) and the
    // four rows as points.
    const QImage image = chart.View()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    ASSERT_EQ(chart.Lines().size(), 3u);
    EXPECT_EQ(chart.Chart()->series().size(), 4);
    EXPECT_EQ(PointsDrawn(chart), 4);
    QStringList names;
    for (const QLineSeries* line : chart.Lines()) names << line->name();
    EXPECT_EQ(names.join(' '), "Mars Saturn Uranus");
    EXPECT_EQ(chart.Lines()[0]->at(1).y(), 0.6);
    EXPECT_EQ(chart.ValueAxis()->titleText(), "Distance (opposition), AU");
    EXPECT_EQ(chart.TimeAxis()->titleText(), "Year (UT)");
    // The list offers the window's quantities; another choice draws another quantity.
    QListWidget* list = chart.QuantityList();
    ASSERT_GT(list->count(), 5);
    EXPECT_EQ(list->currentItem()->text(), "Distance (opposition)");
    const auto found = list->findItems("Magnitude", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.front());
    EXPECT_EQ(chart.Data().Quantity, "Magnitude");
    EXPECT_EQ(chart.Lines()[2]->at(0).y(), 5.7);  // Uranus at magnitude 5.70
}

TEST_F(ChartTest, AClickOnAPointMakesItsRowCurrentInTheTableWindow) {
    ASSERT_NE(Start(), nullptr);
    ChartForm& chart = OpenOppositionsChart();
    TableForm& form = Form(3);
    ASSERT_EQ(form.Table().CurrentRow(), 0);
    // Saturn's row, found from the table's own cells, and where its point is drawn.
    int saturn = -1;
    for (int r = 0; r < form.Table().RowCount(); ++r)
        if (form.Table().Cell(r, 0) == "Saturn") saturn = r;
    ASSERT_GT(saturn, 0);
    QPoint at;
    ASSERT_TRUE(chart.PositionOfRow(saturn, at));
    EXPECT_EQ(chart.RowAt(at), saturn);
    EXPECT_EQ(chart.RowAt(at + QPoint(30, 30)), -1);  // away from every point
    EXPECT_NE(chart.ToolTipAt(at).indexOf("Body: Saturn"), -1) << chart.ToolTipAt(at).toStdString();

    QTest::mouseClick(chart.View()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form.Table().CurrentRow(), saturn);
    EXPECT_EQ(form.Grid()->currentIndex().row(), saturn);
    // A drag pans instead of selecting.
    const double before = chart.TimeAxis()->min();
    QTest::mousePress(chart.View()->viewport(), Qt::LeftButton, {}, at - QPoint(0, 40));
    QTest::mouseMove(chart.View()->viewport(), at - QPoint(40, 40));
    QTest::mouseRelease(chart.View()->viewport(), Qt::LeftButton, {}, at - QPoint(40, 40));
    EXPECT_GT(chart.TimeAxis()->min(), before);
    EXPECT_EQ(form.Table().CurrentRow(), saturn);
}

TEST_F(ChartTest, TheChartFollowsANewQueryOfItsWindow) {
    ASSERT_NE(Start(), nullptr);
    ChartForm& chart = OpenOppositionsChart();
    Form(3).Table().SetBodies({3});
    ASSERT_EQ(chart.Lines().size(), 1u);
    EXPECT_EQ(chart.Lines()[0]->name(), "Mars");
    EXPECT_EQ(PointsDrawn(chart), 2);
    Main().SetUseET(true);
    EXPECT_EQ(chart.TimeAxis()->titleText(), "Year (TD)");
    // The same quantity stays chosen.
    EXPECT_EQ(chart.Data().Quantity, "Distance (opposition)");
    // A closed chart catches up when it is shown again.
    chart.close();
    Form(3).Table().SetBodies({3, 5, 6});
    EXPECT_EQ(chart.Data().PointCount, 2);
    Form(3).Action("actChart")->trigger();
    EXPECT_EQ(chart.Data().PointCount, 4);
    EXPECT_EQ(chart.Lines().size(), 3u);
}

TEST_F(ChartTest, SavedAsPngAndSvg) {
    ASSERT_NE(Start(), nullptr);
    ChartForm& chart = OpenOppositionsChart();
    const auto png = dir_ / "Documents" / "oppositions.png";
    const auto svg = dir_ / "Documents" / "oppositions.svg";
    std::filesystem::create_directories(png.parent_path());
    DialogSeam::SetNextFileName(QString::fromStdString(png.string()));
    chart.findChild<QAction*>("actSavePng")->trigger();
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string())));
    EXPECT_EQ(image.size(), chart.View()->size());
    DialogSeam::SetNextFileName(QString::fromStdString(svg.string()));
    chart.findChild<QAction*>("actSaveSvg")->trigger();
    const std::string text = ReadText(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("Oppositions of the planets"), std::string::npos);
    // A file that cannot be written is reported, and nothing is left behind.
    const auto blocked = dir_ / "no such folder" / "chart.png";
    DialogSeam::SetNextFileName(QString::fromStdString(blocked.string()));
    chart.findChild<QAction*>("actSavePng")->trigger();
    EXPECT_FALSE(std::filesystem::exists(blocked));
    ASSERT_FALSE(DialogSeam::ShownTexts().isEmpty());
    EXPECT_NE(DialogSeam::ShownTexts().back().indexOf("chart.png"), -1);
}

// Every quantity of window 03 in turn, forth and back (latitudes of a few degrees, longitudes over
// the circle, distances, magnitudes, days): the value axis must never hold the new range with the
// old quantity's tick spacing, nor the time axis while zooming in and out.
TEST_F(ChartTest, EverySwitchOfQuantityKeepsTheTicksOfBothAxesFew) {
    ASSERT_NE(Start(), nullptr);
    ChartForm& chart = OpenOppositionsChart();
    TickWatch time(chart.TimeAxis()), value(chart.ValueAxis());
    QListWidget* list = chart.QuantityList();
    std::vector<int> order;
    for (int q = 0; q < list->count(); ++q) order.push_back(q);
    for (int q = list->count() - 1; q >= 0; --q) order.push_back(q);
    for (const int q : order) {
        list->setCurrentRow(q);
        const std::string caption = list->currentItem()->text().toStdString();
        ASSERT_EQ(chart.Data().Quantity, caption);
        EXPECT_LE(value.Most(), kTickBound) << "after switching to " << caption;
        EXPECT_GE(value.Now(), 2) << caption;  // still a scale to read
    }
    chart.SetTimeRange(1840, 1860);
    chart.SetTimeRange(-3000, 3000);
    chart.ResetZoom();
    QApplication::processEvents();
    EXPECT_LE(time.Most(), kTickBound);
    EXPECT_LE(value.Most(), kTickBound);
    EXPECT_GE(time.Now(), 2);
}

// Window 06 at its default range from "Latitude" (a few degrees) to "Distance" (some 30,000 km),
// with stored values no real table holds (a distance of 10^12 km, a missing latitude, every
// longitude alike): finite axes with a handful of ticks at every step.
TEST_F(ChartTest, ExtremeStoredValuesGiveFiniteAxesWithFewTicks) {
    BuildFixtureDatabase(dir_ / "qel.mdb");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "qel.mdb").string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE Table_06 SET r = 1000000000000 WHERE JD = 2451552.75;"
                           "UPDATE Table_06 SET b = NULL WHERE JD = 2451545.5;"
                           "UPDATE Table_06 SET l = 1234567;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_NE(Start(), nullptr);
    TableForm& form = Form(6);
    form.Calculate();
    form.Action("actChart")->trigger();
    ChartForm* chart = form.ChartWindow();
    ASSERT_NE(chart, nullptr);
    TickWatch time(chart->TimeAxis()), value(chart->ValueAxis());
    for (const int q : {1, 0, 1, 2, 3, 0}) {
        chart->QuantityList()->setCurrentRow(q);
        const QString caption = chart->QuantityList()->currentItem()->text();
        EXPECT_LE(value.Most(), kTickBound) << caption.toStdString();
        EXPECT_TRUE(std::isfinite(chart->ValueAxis()->min()) && std::isfinite(chart->ValueAxis()->max()))
            << caption.toStdString();
        EXPECT_LT(chart->ValueAxis()->min(), chart->ValueAxis()->max()) << caption.toStdString();
        EXPECT_GE(value.Now(), 2) << caption.toStdString();
    }
    // The huge distance is in view.
    chart->QuantityList()->setCurrentRow(0);
    ASSERT_EQ(chart->Data().Quantity, "Distance");
    EXPECT_GE(chart->ValueAxis()->max(), 1e12);
    EXPECT_LE(time.Most(), kTickBound);
}

}  // namespace
}  // namespace corvane::gui::test
