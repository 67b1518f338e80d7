#pragma once

#include "platform/gui/ColourScheme.h"

#include <QIdentityProxyModel>

class CueListController;

// The console's cue table model as the cue list grid shows it: the same cells, with the
// background colours of the cue list (the yellow cell being picked or edited, the light cyan
// numbers of cues loaded into a scene). A view of the table, never a copy of it.
class CueListGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    CueListGridModel(QAbstractItemModel& cueTableModel, const CueListController& controller,
                     QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The colour scheme the cells are coloured for.
    void setScheme(ColourScheme scheme);

private:
    void onCellColourChanged(int row, int column);

    const CueListController& controller_;
    ColourScheme scheme_ = ColourScheme::Classic;
};
