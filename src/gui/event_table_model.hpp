#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include "tables/event_table.hpp"

namespace corvane::gui {

// One model for all ten table windows: rows and cells come from the event table when the view asks
// for them (no copy of the result as texts); alignment and colour from the catalogue's columns.
// The table's change notifications become the model's reset notifications.
class EventTableModel : public QAbstractTableModel, private TEventTableListener {
    Q_OBJECT

  public:
    // The group caption of the upper header row (two-row grids) or of a merged header cell.
    static constexpr int HeaderGroupRole = Qt::UserRole + 1;

    explicit EventTableModel(EventTable& table, QObject* parent = nullptr);
    ~EventTableModel() override;

    EventTable& Table() { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The colour of the current row's cells: RGB (255, 240, 202).
    static QColor CurrentRowColour() { return QColor(255, 240, 202); }
    // The colour of the columns seen from the user's place, which follow the table's own.
    static QColor LocalColumnColour();

  signals:
    // The table's current row moved without a new result.
    void currentRowMoved(int row);
    // A column seen from the user's place could not be computed (no ephemeris files): once per
    // result, after the paint that asked for the cell.
    void localColumnsFailed(const QString& message);

  private:
    QVariant LocalData(int row, int local, int role) const;
    void ResultAboutToChange(const EventTable& table) override;
    void ResultChanged(const EventTable& table) override;
    void CurrentRowChanged(const EventTable& table) override;

    EventTable& table_;
    int resetDepth_ = 0;
    int shownCurrent_ = -1;  // the row painted in the current-row colour
    mutable bool failureReported_ = false;
};

}  // namespace corvane::gui
