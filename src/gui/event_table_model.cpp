#include "gui/event_table_model.hpp"

#include <QColor>

#include "gui/colours.hpp"
#include "gui/qt_text.hpp"

namespace corvane::gui {
namespace {

Qt::Alignment ToQt(TAlignment a) {
    switch (a) {
        case TAlignment::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case TAlignment::Centre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case TAlignment::Right:
            break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

QColor ToQt(TColourGroup g) {
    switch (g) {
        case TColourGroup::Navy:
            return kNavy;
        case TColourGroup::Green:
            return QColor(0, 128, 0);
        case TColourGroup::Black:
            break;
    }
    return QColor(0, 0, 0);
}

}  // namespace

EventTableModel::EventTableModel(EventTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    table_.AddListener(this);
    shownCurrent_ = table_.RowCount() > 0 ? table_.CurrentRow() : -1;
}

EventTableModel::~EventTableModel() {
    table_.RemoveListener(this);
}

int EventTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.RowCount();
}

int EventTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.GridColumnCount();
}

QColor EventTableModel::LocalColumnColour() {
    return QColor(128, 0, 0);
}

QVariant EventTableModel::LocalData(int row, int local, int role) const {
    switch (role) {
        case Qt::DisplayRole: {
            const QString text = QString::fromStdString(table_.LocalCell(row, local));
            if (!table_.LocalError().empty() && !failureReported_) {
                failureReported_ = true;
                // Told once the view has painted: no message box opens in the middle of a paint.
                QMetaObject::invokeMethod(
                    const_cast<EventTableModel*>(this),
                    [model = const_cast<EventTableModel*>(this),
                     message = QString::fromStdString(table_.LocalError())] {
                        emit model->localColumnsFailed(message);
                    },
                    Qt::QueuedConnection);
            }
            return text;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ToQt(table_.LocalColumn(local).Alignment));
        case Qt::ForegroundRole:
            return LocalColumnColour();
        case Qt::BackgroundRole:
            if (row == table_.CurrentRow()) return CurrentRowColour();
            return {};
        default:
            return {};
    }
}

QVariant EventTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (index.column() >= table_.ColumnCount())
        return LocalData(index.row(), index.column() - table_.ColumnCount(), role);
    const auto& column = table_.Definition().Columns[static_cast<std::size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(table_.Cell(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(ToQt(column.Alignment));
        case Qt::ForegroundRole:
            return ToQt(column.Colour);
        case Qt::BackgroundRole:
            if (index.row() == table_.CurrentRow()) return CurrentRowColour();
            return {};
        default:
            return {};
    }
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= table_.GridColumnCount()) return {};
    if (section >= table_.ColumnCount()) {
        const int local = section - table_.ColumnCount();
        if (role == Qt::DisplayRole)
            return ToQString(table_.LocalHeaderText(local));
        if (role == HeaderGroupRole) return QString::fromStdString(table_.LocalGroupCaption());
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    if (role == Qt::DisplayRole) return ToQString(table_.HeaderText(section));
    if (role == HeaderGroupRole) {
        for (const THeaderGroup& g : table_.HeaderGroups())
            if (section >= g.FirstColumn && section <= g.LastColumn) return ToQString(g.Caption);
        return {};
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags EventTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // read-only cells
}

void EventTableModel::ResultAboutToChange(const EventTable&) {
    if (resetDepth_++ == 0) beginResetModel();
}

void EventTableModel::ResultChanged(const EventTable&) {
    if (resetDepth_ == 0) return;
    if (--resetDepth_ == 0) {
        failureReported_ = false;
        shownCurrent_ = table_.RowCount() > 0 ? table_.CurrentRow() : -1;
        endResetModel();
    }
}

void EventTableModel::CurrentRowChanged(const EventTable&) {
    if (resetDepth_ > 0) return;  // the reset repaints everything anyway
    const int row = table_.RowCount() > 0 ? table_.CurrentRow() : -1;
    const int last = columnCount() - 1;
    const int old = shownCurrent_;
    shownCurrent_ = row;
    if (old >= 0 && old < rowCount() && old != row)
        emit dataChanged(index(old, 0), index(old, last), {Qt::BackgroundRole});
    if (row >= 0) emit dataChanged(index(row, 0), index(row, last), {Qt::BackgroundRole});
    emit currentRowMoved(row);
}

}  // namespace corvane::gui
