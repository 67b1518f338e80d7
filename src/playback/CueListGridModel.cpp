#include "playback/CueListGridModel.h"

#include "playback/CueListController.h"

#include <QColor>

namespace {

QVariant background(CueCellColour colour)
{
    switch (colour) {
    case CueCellColour::Yellow: return QColor(255, 255, 0);
    case CueCellColour::LightCyan: return QColor(200, 255, 255);
    case CueCellColour::Default: break;
    }
    return {};
}

} // namespace

CueListGridModel::CueListGridModel(QAbstractItemModel& cueTableModel, const CueListController& controller,
                                   QObject* parent)
    : QIdentityProxyModel(parent), controller_(controller)
{
    setSourceModel(&cueTableModel);
    connect(&controller_, &CueListController::cellColourChanged, this, &CueListGridModel::onCellColourChanged);
}

// Model row r is cue-table row r + 1, as in the table model underneath.
QVariant CueListGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::BackgroundRole && index.isValid())
        return background(controller_.cellColour(index.row() + 1, index.column()));
    return QIdentityProxyModel::data(index, role);
}

void CueListGridModel::onCellColourChanged(int row, int column)
{
    const QModelIndex changed = index(row - 1, column);
    if (changed.isValid())
        emit dataChanged(changed, changed, {Qt::BackgroundRole});
}
