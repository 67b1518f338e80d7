#pragma once

#include "plan/PlanGeometry.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class EditHistory;
class StagePlan;

// The operator's edits of the plan: each is one step of the show's undo history. `changed` runs
// after every edit, undo and redo; the steps keep it, so it must outlive the history (the store's
// notice does, the editor and its window need not).
class PlanEditor {
public:
    PlanEditor(StagePlan& plan, EditHistory& history, std::function<void()> changed);

    // The channels dragged by `offset`; with `snap`, each lands on the plan's grid.
    void drag(const std::vector<int>& channels, QPointF offset, bool snap);
    void align(const std::vector<int>& channels, plan_geometry::Align align);
    void spaceEvenly(const std::vector<int>& channels, bool across);
    // Every symbol back in the default rows.
    void resetPlaces(int channels);
    // The picture at `path` (empty for none) of the given size (the default rows' area for none).
    void setPicture(const QString& path, QSizeF area);

private:
    void move(const std::map<int, QPointF>& places, const QString& what);

    StagePlan& plan_;
    EditHistory& history_;
    std::function<void()> changed_;
};
