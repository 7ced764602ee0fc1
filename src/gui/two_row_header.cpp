#include "gui/two_row_header.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include "gui/qt_text.hpp"

namespace corvane::gui {

TwoRowHeaderView::TwoRowHeaderView(const EventTable& table, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), table_(table) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

int TwoRowHeaderView::HeaderRows() const {
    // The columns seen from the user's place stand under their own caption in an upper row.
    return table_.LocalColumnCount() > 0 ? 2 : table_.Definition().HeaderRows;
}

bool TwoRowHeaderView::OwnColumnsOneRow() const {
    return table_.Definition().HeaderRows == 1;
}

int TwoRowHeaderView::RowHeight() const {
    return fontMetrics().height() + 6;
}

QSize TwoRowHeaderView::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(RowHeight() * HeaderRows());
    return s;
}

const THeaderGroup* TwoRowHeaderView::GroupOf(const std::vector<THeaderGroup>& groups, int column) const {
    for (const THeaderGroup& g : groups)
        if (column >= g.FirstColumn && column <= g.LastColumn) return &g;
    return nullptr;
}

QRect TwoRowHeaderView::SpanRect(int first, int last, int top, int height) const {
    int left = -1;
    int right = -1;
    for (int c = first; c <= last; ++c) {
        if (isSectionHidden(c)) continue;
        const int x = sectionViewportPosition(c);
        if (left < 0 || x < left) left = x;
        right = std::max(right, x + sectionSize(c));
    }
    if (left < 0) return {};
    return QRect(left, top, right - left, height);
}

void TwoRowHeaderView::PaintCell(QPainter* painter, const QRect& rect, const QString& text,
                                 int logicalIndex) const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void TwoRowHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
    const THeaderGroup* group = GroupOf(groups_, logicalIndex);
    const bool own = logicalIndex < table_.ColumnCount();
    if (HeaderRows() == 2 && !(own && OwnColumnsOneRow())) {
        // Cells spanning both rows ("Body", "T/O") are drawn whole here; the others only their
        // lower half, the upper row follows in paintEvent across the merged columns.
        if (group != nullptr && group->SpansBothRows) {
            PaintCell(painter, rect, ToQString(group->Caption), logicalIndex);
            return;
        }
        const int h = RowHeight();
        PaintCell(painter, QRect(rect.left(), rect.top() + h, rect.width(), rect.height() - h), text,
                  logicalIndex);
        return;
    }
    if (group != nullptr && group->LastColumn > group->FirstColumn) return;  // merged: paintEvent
    PaintCell(painter, rect, text, logicalIndex);
}

void TwoRowHeaderView::paintEvent(QPaintEvent* event) {
    groups_ = table_.HeaderGroups();
    localCaption_ = table_.LocalGroupCaption();
    if (table_.LocalColumnCount() > 0)
        groups_.push_back({table_.ColumnCount(), table_.GridColumnCount() - 1, localCaption_, false});
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    const int h = RowHeight();
    for (const THeaderGroup& g : groups_) {
        if (g.SpansBothRows) continue;
        const bool own = g.FirstColumn < table_.ColumnCount();
        if (HeaderRows() == 2 && !(own && OwnColumnsOneRow())) {
            const QRect r = SpanRect(g.FirstColumn, g.LastColumn, 0, h);
            if (r.isValid()) PaintCell(&painter, r, ToQString(g.Caption), g.FirstColumn);
        } else if (g.LastColumn > g.FirstColumn) {
            const QRect r = SpanRect(g.FirstColumn, g.LastColumn, 0, viewport()->height());
            if (r.isValid()) PaintCell(&painter, r, ToQString(g.Caption), g.FirstColumn);
        }
    }
}

void TwoRowHeaderView::mousePressEvent(QMouseEvent* event) {
    const int column = logicalIndexAt(event->position().toPoint());
    if (column >= 0 && event->button() == Qt::LeftButton) {
        int row = 1;
        const bool own = column < table_.ColumnCount();
        if (HeaderRows() == 2 && !(own && OwnColumnsOneRow())) {
            const THeaderGroup* g = own ? GroupOf(table_.HeaderGroups(), column) : nullptr;
            const bool upper = event->position().y() < RowHeight();
            row = (upper || (g != nullptr && g->SpansBothRows)) ? 0 : 1;
        }
        // Resizing by the section edge stays with the base class.
        const int x = event->position().toPoint().x();
        const int edge = sectionViewportPosition(column) + sectionSize(column);
        if (std::abs(x - edge) > 3 && std::abs(x - sectionViewportPosition(column)) > 3) {
            emit headerCellPressed(column, row);
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void TwoRowHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    QHeaderView::mouseReleaseEvent(event);
}

}  // namespace corvane::gui
