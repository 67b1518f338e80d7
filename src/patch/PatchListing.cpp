#include "patch/PatchListing.h"

#include "engine/Values.h"

PatchListing::PatchListing(QObject* parent) : QAbstractTableModel(parent) { labelPatchGrid(); }

void PatchListing::labelPatchGrid()
{
    std::vector<PatchRow> rows;
    rows.reserve(kDefaultRows);
    for (int i = 1; i <= kDefaultRows; ++i) {
        const QString text = values::plainForm(i);
        rows.push_back({text, text});
    }
    replaceRows(std::move(rows));
}

void PatchListing::labelColumns()
{
    headings_[0] = QStringLiteral("DMX Channel");
    headings_[1] = QStringLiteral("Fader Number");
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void PatchListing::replaceRows(std::vector<PatchRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    labelColumns();
}

void PatchListing::setFaderText(int listingRow, const QString& text)
{
    if (listingRow < 1 || listingRow > rows())
        return;
    PatchRow& target = rows_[std::size_t(listingRow - 1)];
    if (target.faderText == text)
        return;
    target.faderText = text;
    const QModelIndex cell = index(listingRow - 1, 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

int PatchListing::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

int PatchListing::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant PatchListing::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole)
        return {};
    const PatchRow& r = rows_[std::size_t(index.row())];
    return index.column() == 0 ? r.dmxText : r.faderText;
}

QVariant PatchListing::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section == 0 || section == 1 ? QVariant(headings_[section]) : QVariant();
    return section >= 0 && section < rows() ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags PatchListing::flags(const QModelIndex& index) const
{
    // Cells are changed through the edit box above the grid, never in place.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
