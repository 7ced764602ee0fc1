#pragma once

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "tables/export_grid.hpp"
#include "tables/table_catalogue.hpp"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace corvane::gui {

// The report of a table window: page header (title, time scale), the grid's columns as one table
// with its header cells repeated on every page, and the page footer. Printing, the preview and the
// PDF all draw it with the same routine (Render); the HTML report export writes the same table.
struct ReportContent {
    QString Title;        // the window's title, bold navy
    QString TimeScale;    // "(all times in UT)" or "(all times in TD)"
    QStringList Headers;  // one per printed column: upper and lower header row joined by a line break
    std::vector<std::vector<std::string>> Rows;  // the printed columns' texts, in the grid's order
    int KeyColumn = -1;  // printed column repeated beside the first on every band (-1: none)
};

// The report's content from what the grid shows: the first `layout.PrintColumns` columns of the snapshot
// (all when it has fewer), headers of two-row grids as "upper\nlower" where a merged upper block
// gives its text to each column below it, a block over both rows its text alone. The last
// `trailingColumns` columns of the snapshot (the columns seen from the user's place) are printed
// after those. The layout's key column, when printed, is repeated on every band.
ReportContent MakeReportContent(const TGridSnapshot& grid, const TReportLayout& layout, const QString& title,
                             bool useET, int trailingColumns = 0);

// The report's look, fixed for all windows.
struct ReportStyle {
    static QFont TitleFont();                    // Arial 9 pt bold
    static QFont TextFont();                     // Arial 8 pt (time scale, footer, value cells)
    static QFont HeaderFont();                   // Arial 8 pt bold (column header cells)
    static QColor TitleColour();                 // navy
    static QColor HeaderBackground();            // RGB (251, 252, 188)
    static QColor FrameColour();                 // RGB (128, 128, 128)
    static constexpr double kUnitsPerInch = 96;  // report units: the inner spacing is 3 of them
    static constexpr double kCellSpacing = 3;
};

// A page of the report: which rows, and which columns (a band of the columns when the table is
// wider than the page; the key columns repeated at the left of every band).
struct ReportPage {
    int FirstRow = 0;
    int RowCount = 0;
    std::vector<int> Columns;
};

// How far a long layout or rendering has come, now and then: the share done (0 .. 100). Returning
// false stops the work at once.
using TReportProgress = std::function<bool(int percent)>;

// The report laid out for one paint device and page layout.
class Report {
  public:
    Report(ReportContent content, const TReportLayout& layout);

    const ReportContent& Content() const { return content_; }
    // A4 with the window's orientation and margins.
    QPageLayout PageLayout() const { return pageLayout_; }
    // After a page set-up: the layout the PDF export uses.
    void SetPageLayout(const QPageLayout& layout) { pageLayout_ = layout; }

    // Lays the report out for a device whose printable area (inside the margins) is `pageWidth` x
    // `pageHeight` device pixels at `dpi`; returns the page count (at least 1), or 0 when `progress`
    // stopped it (no pages then).
    int Paginate(const QPaintDevice& device, double pageWidth, double pageHeight,
                 const TReportProgress& progress = {});
    int PageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<ReportPage>& Pages() const { return pages_; }
    // Column widths (device pixels) and bands of the last layout.
    const std::vector<double>& ColumnWidths() const { return widths_; }
    int BandCount() const { return bands_; }

    // Paints page `page` (0-based) of the last layout with the painter's origin at the top-left
    // corner of the printable area.
    void PaintPage(QPainter& painter, int page) const;

    // The whole report onto a paged device (printer, preview, PDF writer): lays it out for the
    // device's page layout and paints pages `fromPage` .. `toPage` (1-based; 0 0: all). Returns
    // false when `progress` stopped it: the device then holds only the pages painted so far.
    bool Render(QPagedPaintDevice& device, int fromPage = 0, int toPage = 0,
                const TReportProgress& progress = {});

  private:
    double Units(double reportUnits) const { return reportUnits * dpi_ / ReportStyle::kUnitsPerInch; }

    ReportContent content_;
    QPageLayout pageLayout_;
    // Layout of the last Paginate.
    double dpi_ = ReportStyle::kUnitsPerInch;
    double pageWidth_ = 0, pageHeight_ = 0;
    double titleHeight_ = 0, timeScaleHeight_ = 0, footerHeight_ = 0;
    double headerRowHeight_ = 0, rowHeight_ = 0;
    std::vector<double> widths_;
    std::vector<ReportPage> pages_;
    int bands_ = 1;
    const QPaintDevice* device_ = nullptr;
};

}  // namespace corvane::gui
