#pragma once

#include <QHeaderView>

#include "tables/event_table.hpp"

namespace corvane::gui {

// The grid's column header: one row, or two rows whose upper row carries the group captions over
// merged cells (windows 00, 02, 03); merged cells of a one-row header (the "Elongation" headers of
// windows 01 and 07) are drawn as one cell. Groups come from the table as they stand after the
// last query. Clicks report the column and the header row they hit.
class TwoRowHeaderView : public QHeaderView {
    Q_OBJECT

  public:
    explicit TwoRowHeaderView(const EventTable& table, QWidget* parent = nullptr);

    // 2 also for a one-row grid while it shows the columns seen from the user's place.
    int HeaderRows() const;
    // Height of one header row in pixels.
    int RowHeight() const;
    QSize sizeHint() const override;

  signals:
    // A press on a header cell: the column under the mouse and the header row (0 upper, 1 lower;
    // always 1 in a one-row header). A cell spanning both rows reports row 0.
    void headerCellPressed(int column, int row);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // The group a column belongs to, or nullptr; groups are re-read on every paint.
    const THeaderGroup* GroupOf(const std::vector<THeaderGroup>& groups, int column) const;
    // The viewport rectangle covering the visible columns first..last, restricted to `top`/`height`.
    QRect SpanRect(int first, int last, int top, int height) const;
    void PaintCell(QPainter* painter, const QRect& rect, const QString& text, int logicalIndex) const;

    // The table's own columns have a one-row header (their cells then span both rows).
    bool OwnColumnsOneRow() const;

    const EventTable& table_;
    mutable std::vector<THeaderGroup> groups_;  // as read at the start of the current paint
    std::string localCaption_;                  // the caption over the local columns, for groups_
};

}  // namespace corvane::gui
