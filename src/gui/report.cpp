#include "gui/report.hpp"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "gui/colours.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/qt_text.hpp"
#include "timecore/error.hpp"

namespace corvane::gui {

namespace {

QFont ArialFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    // Without Arial a metric-compatible face (Liberation Sans) or the system's sans serif stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The text of header row `row` over column `column`: a merged block lends its text to every cell it covers.
std::string HeaderCellText(const TGridSnapshot& grid, std::size_t row, std::size_t column) {
    for (const TGridMerge& m : grid.Merges)
        if (row >= m.Row && row < m.Row + m.RowCount && column >= m.Column &&
            column < m.Column + m.ColumnCount)
            return grid.Header[m.Row][m.Column];
    return grid.Header[row][column];
}

bool SpansBothRows(const TGridSnapshot& grid, std::size_t column) {
    for (const TGridMerge& m : grid.Merges)
        if (m.Row == 0 && m.RowCount >= 2 && column >= m.Column && column < m.Column + m.ColumnCount)
            return true;
    return false;
}

// Measuring the columns is about a quarter of the work of a preview or printout, painting the pages
// the rest (the whole-span phases of the Moon: 5 s and 15 s).
constexpr int kMeasureShare = 25;

// `done` of `total` steps as a share of `from` .. `to` percent; false when the work is to stop.
bool ReportAt(const TReportProgress& progress, int from, int to, long long done, long long total) {
    if (!progress) return true;
    total = std::max(total, 1LL);
    return progress(from + static_cast<int>((to - from) * std::min(done, total) / total));
}

}  // namespace

ReportContent MakeReportContent(const TGridSnapshot& grid, const TReportLayout& layout, const QString& title,
                             bool useET, int trailingColumns) {
    ReportContent content;
    content.Title = title;
    content.TimeScale = useET ? QStringLiteral("(all times in TD)") : QStringLiteral("(all times in UT)");
    const std::size_t all = grid.ColumnCount();
    const std::size_t trailing = std::min(all, static_cast<std::size_t>(std::max(trailingColumns, 0)));
    const std::size_t leading = std::min(all - trailing, static_cast<std::size_t>(std::max(layout.PrintColumns, 0)));
    if (layout.KeyColumn > 0 && static_cast<std::size_t>(layout.KeyColumn) < leading)
        content.KeyColumn = layout.KeyColumn;
    std::vector<std::size_t> printed;
    for (std::size_t c = 0; c < leading; ++c) printed.push_back(c);
    for (std::size_t c = all - trailing; c < all; ++c) printed.push_back(c);
    for (const std::size_t c : printed) {
        if (grid.Header.size() < 2) {
            content.Headers.append(grid.Header.empty() ? QString() : ToQString(HeaderCellText(grid, 0, c)));
        } else if (SpansBothRows(grid, c)) {
            content.Headers.append(ToQString(HeaderCellText(grid, 0, c)));
        } else {
            const QString upper = ToQString(HeaderCellText(grid, 0, c));
            const QString lower = ToQString(HeaderCellText(grid, 1, c));
            content.Headers.append(upper.isEmpty() ? lower : upper + QLatin1Char('\n') + lower);
        }
    }
    content.Rows.reserve(grid.Rows.size());
    for (const auto& row : grid.Rows) {
        std::vector<std::string> cells;
        cells.reserve(printed.size());
        for (const std::size_t c : printed) cells.push_back(row[c]);
        content.Rows.push_back(std::move(cells));
    }
    return content;
}

QFont ReportStyle::TitleFont() {
    return ArialFont(9, true);
}
QFont ReportStyle::TextFont() {
    return ArialFont(8, false);
}
QFont ReportStyle::HeaderFont() {
    return ArialFont(8, true);
}
QColor ReportStyle::TitleColour() {
    return kNavy;
}
QColor ReportStyle::HeaderBackground() {
    return QColor(251, 252, 188);
}
QColor ReportStyle::FrameColour() {
    return QColor(128, 128, 128);
}

Report::Report(ReportContent content, const TReportLayout& layout)
    : content_(std::move(content)),
      pageLayout_(QPageSize(QPageSize::A4), layout.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                  QMarginsF(layout.MarginLeft, layout.MarginTop, layout.MarginRight, layout.MarginBottom),
                  QPageLayout::Millimeter) {}

int Report::Paginate(const QPaintDevice& device, double pageWidth, double pageHeight,
                      const TReportProgress& progress) {
    auto* paintDevice = const_cast<QPaintDevice*>(&device);  // QFontMetricsF only reads its resolution
    device_ = &device;
    dpi_ = device.logicalDpiY();
    pageWidth_ = pageWidth;
    pageHeight_ = pageHeight;
    const QFontMetricsF text(ReportStyle::TextFont(), paintDevice);
    const QFontMetricsF header(ReportStyle::HeaderFont(), paintDevice);
    const QFontMetricsF title(ReportStyle::TitleFont(), paintDevice);
    const double spacing = Units(ReportStyle::kCellSpacing);

    // Column widths: the widest value, and the header either on its lines or wrapped at its words.
    const int columns = static_cast<int>(content_.Headers.size());
    const long long cells = static_cast<long long>(columns) * static_cast<long long>(content_.Rows.size());
    long long measured = 0;
    std::vector<double> minimum(columns), preferred(columns);
    for (int c = 0; c < columns; ++c) {
        double value = 0;
        for (const auto& row : content_.Rows) {
            value = std::max(value, text.horizontalAdvance(ToQString(row[c])));
            if (++measured % 1024 == 0 && !ReportAt(progress, 0, kMeasureShare, measured, cells)) {
                pages_.clear();
                return 0;
            }
        }
        double line = 0, word = 0;
        for (const QString& l : content_.Headers[c].split(QLatin1Char('\n'))) {
            line = std::max(line, header.horizontalAdvance(l));
            for (const QString& w : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                word = std::max(word, header.horizontalAdvance(w));
        }
        // One unit more than the text, so that rounding never wraps or clips a value.
        minimum[c] = std::ceil(std::max(value, word) + 2 * spacing + Units(1));
        preferred[c] = std::ceil(std::max(value, line) + 2 * spacing + Units(1));
    }
    const double sumMinimum = std::accumulate(minimum.begin(), minimum.end(), 0.0);
    const double sumPreferred = std::accumulate(preferred.begin(), preferred.end(), 0.0);
    widths_ = preferred;
    if (sumPreferred > pageWidth && sumMinimum <= pageWidth) {
        // Wrap the headers only as far as needed: each column gets its share of the room left.
        const double share = (pageWidth - sumMinimum) / (sumPreferred - sumMinimum);
        for (int c = 0; c < columns; ++c)
            widths_[c] = std::floor(minimum[c] + share * (preferred[c] - minimum[c]));
    } else if (sumMinimum > pageWidth) {
        widths_ = minimum;
    }

    // Heights.
    titleHeight_ = title.height();
    timeScaleHeight_ = text.height();
    footerHeight_ = text.height();
    rowHeight_ = std::ceil(text.height() + 2 * spacing);
    double headerText = header.height();
    for (int c = 0; c < columns; ++c) {
        const QRectF box = header.boundingRect(QRectF(0, 0, std::max(widths_[c] - 2 * spacing, 1.0), 1e6),
                                               Qt::AlignHCenter | Qt::TextWordWrap, content_.Headers[c]);
        headerText = std::max(headerText, box.height());
    }
    headerRowHeight_ = std::ceil(headerText + 2 * spacing);

    // Column bands: a table wider than the page continues on further pages, each band repeating the
    // key columns (the first column and the catalogue's key column) so every row stays identifiable.
    std::vector<std::vector<int>> bands;
    const double total = std::accumulate(widths_.begin(), widths_.end(), 0.0);
    if (total <= pageWidth || columns <= 1) {
        std::vector<int> all(columns);
        std::iota(all.begin(), all.end(), 0);
        bands.push_back(std::move(all));
    } else {
        std::vector<int> keys{0};
        if (content_.KeyColumn > 0) keys.push_back(content_.KeyColumn);
        double keyWidth = 0;
        for (int k : keys) keyWidth += widths_[k];
        if (keyWidth > pageWidth / 2) keys.clear(), keyWidth = 0;
        int next = 0;
        while (next < columns) {
            std::vector<int> band = bands.empty() ? std::vector<int>{} : keys;
            double used = bands.empty() ? 0 : keyWidth;
            bool added = false;
            for (; next < columns; ++next) {
                if (!bands.empty() && std::find(keys.begin(), keys.end(), next) != keys.end()) continue;
                if (added && used + widths_[next] > pageWidth) break;
                // A column wider than the page alone still gets a band of its own.
                band.push_back(next);
                used += widths_[next];
                added = true;
            }
            if (!added) break;
            std::sort(band.begin(), band.end());
            bands.push_back(std::move(band));
        }
    }
    bands_ = static_cast<int>(bands.size());

    const double gap = Units(6);
    const double body = pageHeight - titleHeight_ - timeScaleHeight_ - gap - footerHeight_ - gap;
    const int rowsPerPage = std::max(1, static_cast<int>((body - headerRowHeight_) / rowHeight_));
    const int rows = static_cast<int>(content_.Rows.size());
    pages_.clear();
    for (int first = 0; first < rows || (rows == 0 && pages_.empty()); first += rowsPerPage) {
        const int count = std::min(rowsPerPage, rows - first);
        for (const auto& band : bands) pages_.push_back({first, std::max(count, 0), band});
        if (rows == 0) break;
    }
    return PageCount();
}

void Report::PaintPage(QPainter& painter, int page) const {
    if (page < 0 || page >= PageCount()) return;
    const ReportPage& p = pages_[static_cast<std::size_t>(page)];
    const double spacing = Units(ReportStyle::kCellSpacing);
    const double gap = Units(6);
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Page header.
    double y = 0;
    painter.setFont(ReportStyle::TitleFont());
    painter.setPen(ReportStyle::TitleColour());
    painter.drawText(QRectF(0, y, pageWidth_, titleHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                     content_.Title);
    y += titleHeight_;
    painter.setFont(ReportStyle::TextFont());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, y, pageWidth_, timeScaleHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                     content_.TimeScale);
    y += timeScaleHeight_ + gap;

    // Column headers, repeated on every page.
    QPen frame(ReportStyle::FrameColour());
    frame.setWidthF(std::max(Units(1), 1.0));
    double x = 0;
    painter.setFont(ReportStyle::HeaderFont());
    for (int c : p.Columns) {
        const QRectF cell(x, y, widths_[c], headerRowHeight_);
        painter.fillRect(cell, ReportStyle::HeaderBackground());
        painter.setPen(frame);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        painter.drawText(cell.adjusted(spacing, spacing, -spacing, -spacing),
                         Qt::AlignCenter | Qt::TextWordWrap, content_.Headers[c]);
        x += widths_[c];
    }
    y += headerRowHeight_;

    // Value cells: right-aligned, vertically centred.
    painter.setFont(ReportStyle::TextFont());
    for (int r = p.FirstRow; r < p.FirstRow + p.RowCount; ++r) {
        x = 0;
        const auto& row = content_.Rows[static_cast<std::size_t>(r)];
        for (int c : p.Columns) {
            const QRectF cell(x, y, widths_[c], rowHeight_);
            painter.setPen(frame);
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            painter.drawText(cell.adjusted(spacing, 0, -spacing, 0), Qt::AlignRight | Qt::AlignVCenter,
                             ToQString(row[static_cast<std::size_t>(c)]));
            x += widths_[c];
        }
        y += rowHeight_;
    }

    // Page footer.
    const QRectF footer(0, pageHeight_ - footerHeight_, pageWidth_, footerHeight_);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, kApplicationTitle);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(page + 1) + QStringLiteral(" / ") + QString::number(PageCount()));
    painter.restore();
}

bool Report::Render(QPagedPaintDevice& device, int fromPage, int toPage, const TReportProgress& progress) {
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    QPainter painter;
    if (!painter.begin(&device))
        throw Error("The report cannot be printed: the printer or file did not open.");
    if (Paginate(device, area.width(), area.height(), progress) == 0) {
        painter.end();
        return false;
    }
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, PageCount()) - 1 : PageCount() - 1;
    for (int page = first; page <= last; ++page) {
        if (!ReportAt(progress, kMeasureShare, 100, page - first, last - first + 1)) {
            painter.end();
            return false;
        }
        if (page > first) device.newPage();
        PaintPage(painter, page);
    }
    painter.end();
    return ReportAt(progress, kMeasureShare, 100, 1, 1);
}

}  // namespace corvane::gui
