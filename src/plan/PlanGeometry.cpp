/*
 * Geometry over StagePlan's symbol rectangles and places. symbolAt and symbolsIn test symbolRect
 * and cap the channel count at kHighestChannel. snapped, aligned and spacedEvenly only compute new
 * places; they return them for the caller to apply and never change the plan.
 */
#include "plan/PlanGeometry.h"

#include "engine/StagePlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plan_geometry {

int symbolAt(const StagePlan& plan, int channels, QPointF point)
{
    // Walks down from the highest channel, so the topmost of overlapping symbols is found first.
    for (int channel = std::min(channels, StagePlan::kHighestChannel); channel >= 1; --channel)
        if (plan.symbolRect(channel).contains(point))
            return channel;
    return 0;
}

std::vector<int> symbolsIn(const StagePlan& plan, int channels, QRectF band)
{
    band = band.normalized();
    std::vector<int> found;
    // After normalizing, a band with no extent in either direction takes nothing.
    if (band.width() <= 0 || band.height() <= 0)
        return found;
    for (int channel = 1; channel <= std::min(channels, StagePlan::kHighestChannel); ++channel)
        if (plan.symbolRect(channel).intersects(band))
            found.push_back(channel);
    return found;
}

QPointF snapped(QPointF point, double step)
{
    // Written as !(step > 0) so that a NaN step also leaves the point as it is.
    if (!(step > 0))
        return point;
    // Example with step 25: x 37 gives round(1.48) = 1, so 25; x 38 gives round(1.52) = 2, so 50.
    return {std::round(point.x() / step) * step, std::round(point.y() / step) * step};
}

std::map<int, QPointF> aligned(const StagePlan& plan, const std::vector<int>& channels, Align align)
{
    std::map<int, QPointF> places;
    if (channels.empty())
        return places;
    // Edges and means come from the places before any change, so every symbol gets the same target
    // whatever order the channels are in.
    std::vector<double> xs, ys;
    for (const int channel : channels) {
        xs.push_back(plan.place(channel).x());
        ys.push_back(plan.place(channel).y());
    }
    const auto mean = [](const std::vector<double>& v) {
        // v is never empty here, because an empty selection returned above.
        return std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    };
    for (const int channel : channels) {
        QPointF p = plan.place(channel);
        switch (align) {
        case Align::Left:
            // Only one axis changes; the other coordinate stays the symbol's own.
            p.setX(*std::min_element(xs.begin(), xs.end()));
            break;
        case Align::Right:
            p.setX(*std::max_element(xs.begin(), xs.end()));
            break;
        case Align::Top:
            p.setY(*std::min_element(ys.begin(), ys.end()));
            break;
        case Align::Bottom:
            p.setY(*std::max_element(ys.begin(), ys.end()));
            break;
        case Align::Column:
            p.setX(mean(xs));
            break;
        case Align::Row:
            p.setY(mean(ys));
            break;
        }
        places[channel] = p;
    }
    return places;
}

std::map<int, QPointF> spacedEvenly(const StagePlan& plan, const std::vector<int>& channels, bool across)
{
    std::map<int, QPointF> places;
    // The map drops duplicate channels, so the check below counts distinct symbols.
    for (const int channel : channels)
        places[channel] = plan.place(channel);
    if (places.size() < 3)
        return places;
    const auto along = [across](QPointF p) { return across ? p.x() : p.y(); };
    std::vector<int> order;
    for (const auto& [channel, p] : places)
        order.push_back(channel);
    // Ties keep channel order, so the result does not depend on how the selection was made.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return along(places[a]) < along(places[b]); });
    const double first = along(places[order.front()]);
    // Example: four symbols at x 0, 10, 15 and 60 give a step of 60 / 3 = 20. The middle two move
    // to 20 and 40, and the ends stay.
    const double step = (along(places[order.back()]) - first) / double(order.size() - 1);
    for (std::size_t i = 1; i + 1 < order.size(); ++i) {
        QPointF& p = places[order[i]];
        (across ? p.rx() : p.ry()) = first + step * double(i);
    }
    return places;
}

} // namespace plan_geometry
