#pragma once

#include <QPointF>
#include <QRectF>
#include <map>
#include <vector>

class StagePlan;

// Finding symbols on the plan and moving them: what a click hits, what a rubber band takes in,
// where a dragged symbol snaps to, and the align and space-evenly commands. Channels 1..channels.
namespace plan_geometry {

// The channel whose symbol is under the point, 0 for none. Symbols are drawn in channel order, so
// of two that overlap the higher channel is on top and is the one hit.
int symbolAt(const StagePlan& plan, int channels, QPointF point);
// The channels, in order, whose symbols the band touches (its corners in any order). A band of
// no width or no height takes nothing.
std::vector<int> symbolsIn(const StagePlan& plan, int channels, QRectF band);
// The nearest point of a grid of that step through the origin; a step of 0 or less leaves it.
QPointF snapped(QPointF point, double step);

enum class Align { Left, Right, Top, Bottom, Column, Row };
// New places for the channels: lined up on the outermost one's edge (Left..Bottom), or on their
// mean (Column: one above the other, Row: side by side).
std::map<int, QPointF> aligned(const StagePlan& plan, const std::vector<int>& channels, Align align);
// New places with equal gaps between the first and the last across (horizontal) or down; those two
// stay. Fewer than three symbols are left where they are.
std::map<int, QPointF> spacedEvenly(const StagePlan& plan, const std::vector<int>& channels, bool across);

} // namespace plan_geometry
