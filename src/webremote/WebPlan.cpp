/*
 * Writes the plan as compact JSON by hand, rounding each number to the nearest whole one so that
 * the text stays short.
 */
#include "webremote/WebPlan.h"

#include "engine/StagePlan.h"

#include <algorithm>
#include <cmath>

namespace {

QByteArray whole(double value)
{
    return QByteArray::number(qlonglong(std::llround(value)));
}

} // namespace

QByteArray web_plan::geometry(const StagePlan& plan, int channels)
{
    // The clamp bounds both the loop and the reserve. A count of 0 or below writes an empty places
    // list.
    channels = std::clamp(channels, 0, StagePlan::kHighestChannel);
    const QSizeF area = plan.area();
    const QSizeF symbol = plan.symbolSize();
    QByteArray out;
    // About 11 bytes a channel covers two short numbers and their commas.
    out.reserve(64 + qsizetype(channels) * 11);
    out += '{';
    if (plan.hasArea())
        out += "\"area\":[" + whole(area.width()) + ',' + whole(area.height()) + "],";
    out += "\"symbol\":[" + whole(symbol.width()) + ',' + whole(symbol.height()) + "],\"places\":[";
    for (int channel = 1; channel <= channels; ++channel) {
        const QPointF at = plan.place(channel);
        if (channel > 1)
            out += ',';
        out += whole(at.x()) + ',' + whole(at.y());
    }
    return out + "]}";
}
