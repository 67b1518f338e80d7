#pragma once

#include "plan/PlanGeometry.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <map>
#include <vector>

class EditHistory;
class StagePlan;

// The edit mode's commands on the plan: each moves symbols as one step of the show's undo history.
class PlanEditor : public QObject {
    Q_OBJECT
public:
    PlanEditor(StagePlan& plan, EditHistory& history, QObject* parent = nullptr);

    // The channels dragged by `offset`; with `snap`, each lands on the plan's grid.
    void drag(const std::vector<int>& channels, QPointF offset, bool snap);
    void align(const std::vector<int>& channels, plan_geometry::Align align);
    void spaceEvenly(const std::vector<int>& channels, bool across);
    // Every symbol back in the default rows.
    void resetPlaces(int channels);

signals:
    // Symbols moved (an edit, or its undo or redo): the plan is to be drawn again.
    void placesChanged();

private:
    void move(const std::map<int, QPointF>& places, const QString& what);

    StagePlan& plan_;
    EditHistory& history_;
};
