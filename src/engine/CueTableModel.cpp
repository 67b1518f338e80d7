#include "engine/CueTableModel.h"

#include "engine/CueTable.h"

bool CueTableModel::holds(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < table_.rowCount() &&
           index.column() < table_.columnCount();
}

CueTableModel::CueTableModel(CueTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table)
{
    connect(&table_, &CueTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(&table_, &CueTable::resetDone, this, [this] { endResetModel(); });
    connect(&table_, &CueTable::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row - 1, row - 1); });
    connect(&table_, &CueTable::rowInserted, this, [this] { endInsertRows(); });
    connect(&table_, &CueTable::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row - 1, row - 1); });
    connect(&table_, &CueTable::rowRemoved, this, [this] { endRemoveRows(); });
    connect(&table_, &CueTable::aboutToReorder, this, &CueTableModel::beforeReorder);
    connect(&table_, &CueTable::reordered, this, &CueTableModel::afterReorder);
    connect(&table_, &CueTable::cellChanged, this, [this](int row, int column) {
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, column, column);
            return;
        }
        const QModelIndex changed = index(row - 1, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    });
    connect(&table_, &CueTable::rowCellsChanged, this, [this](int row) {
        emit dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
    });
    connect(&table_, &CueTable::markChanged, this, [this](int row) {
        const QModelIndex changed = index(row - 1, 0);
        emit dataChanged(changed, changed, {CueMarkedRole});
    });
}

int CueTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.rowCount();
}

int CueTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.columnCount();
}

QVariant CueTableModel::data(const QModelIndex& index, int role) const
{
    if (!holds(index))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return table_.cell(index.row() + 1, index.column());
    if (role == CueMarkedRole && index.column() == 0)
        return table_.isMarked(index.row() + 1);
    return {};
}

bool CueTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !holds(index) || index.column() == 0)
        return false;
    table_.editCell(index.row() + 1, index.column(), value.toString());
    return true;
}

Qt::ItemFlags CueTableModel::flags(const QModelIndex& index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 0 ? base : base | Qt::ItemIsEditable;
}

QVariant CueTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < table_.columnCount() ? QVariant(table_.cell(0, section)) : QVariant();
    return section >= 0 && section < table_.rowCount() ? QVariant(section + 1) : QVariant();
}

void CueTableModel::beforeReorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    persistentBeforeReorder_ = persistentIndexList();
}

void CueTableModel::afterReorder(const QList<int>& newRowOfOldRow)
{
    QModelIndexList moved;
    moved.reserve(persistentBeforeReorder_.size());
    for (const QModelIndex& old : persistentBeforeReorder_) {
        const int oldTableRow = old.row() + 1;
        const int newTableRow = oldTableRow < newRowOfOldRow.size() ? newRowOfOldRow[oldTableRow] : oldTableRow;
        moved << index(newTableRow - 1, old.column());
    }
    changePersistentIndexList(persistentBeforeReorder_, moved);
    persistentBeforeReorder_.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
