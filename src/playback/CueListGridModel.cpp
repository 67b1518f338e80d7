/*
 * Passes the cue table model's cells through unchanged and answers only background and foreground
 * roles itself, from the controller's cell colour mapped through the current scheme. The
 * controller's cellColourChanged becomes a dataChanged for that cell; a scheme change refreshes
 * all cells.
 */
#include "playback/CueListGridModel.h"

#include "playback/CueListController.h"

#include <QColor>
#include <optional>

namespace {

// Only Yellow and LightCyan have scheme colours; Default yields nullopt, so the view keeps its own
// colours.
std::optional<ColourPair> cellColours(ColourScheme scheme, CueCellColour colour)
{
    switch (colour) {
    case CueCellColour::Yellow: return colour_scheme::colours(scheme, SchemeColour::CueNext);
    case CueCellColour::LightCyan: return colour_scheme::colours(scheme, SchemeColour::CueMarked);
    case CueCellColour::Default: break;
    }
    return std::nullopt;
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
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.isValid()) {
        // Model row r asks about cue-table row r + 1, e.g. model row 0 is cue row 1.
        const auto colours = cellColours(scheme_, controller_.cellColour(index.row() + 1, index.column()));
        if (!colours)
            return {};
        return role == Qt::BackgroundRole ? colours->back : colours->text;
    }
    return QIdentityProxyModel::data(index, role);
}

void CueListGridModel::setScheme(ColourScheme scheme)
{
    if (scheme == scheme_)
        return;
    scheme_ = scheme;
    // An empty model has no valid corner indexes, so nothing is emitted.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void CueListGridModel::onCellColourChanged(int row, int column)
{
    // Cue-table row 0, the headings, maps to row -1, an invalid index, so it emits nothing.
    const QModelIndex changed = index(row - 1, column);
    if (changed.isValid())
        emit dataChanged(changed, changed, {Qt::BackgroundRole, Qt::ForegroundRole});
}
