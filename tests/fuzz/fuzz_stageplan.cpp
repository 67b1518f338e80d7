// The stage plan's text form: any text is a plan or a refusal with its line, never a crash; a plan
// read writes a text that reads back as the same plan, and every place it holds is within range.
#include "engine/StagePlan.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto plan = StagePlan::fromText(text, &error);
    if (!plan) {
        if (!error.startsWith(QLatin1String("Stage plan, line ")))
            std::abort();
        return 0;
    }
    for (int channel = 1; channel <= StagePlan::kHighestChannel; ++channel) {
        const QPointF p = plan->place(channel);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::abs(p.x()) > 2 * StagePlan::kFarthest ||
            std::abs(p.y()) > 2 * StagePlan::kFarthest)
            std::abort();
    }
    const auto again = StagePlan::fromText(plan->toText());
    if (!again || !(*again == *plan))
        std::abort();
    return 0;
}
