// A cue's Fade cell as any text: the timing it stands for is always within its bounds, a text of
// the grammar reads back as the timing it was written from, and a cue playing it moves every
// channel to a position of the crossfader's range.
#include "playback/CueTiming.h"
#include "playback/SplitFade.h"

#include <QString>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    for (const QString& cell :
         {QString::fromLatin1(text, qsizetype(size)), QString::fromUtf8(text, qsizetype(size))}) {
        const CueTiming t = cue_timing::parse(cell);
        check(t.upMs >= 0 && t.downMs >= 0 && t.upDelayMs >= 0 && t.downDelayMs >= 0);
        check(!t.followMs || *t.followMs >= 0);
        check(t.lengthMs() >= 0);
        // The shortest text is of the grammar and gives the same timing back.
        const QString written = cue_timing::format(t);
        check(cue_timing::isWellFormed(written));
        check(cue_timing::parse(written) == t);
        const SplitFade fade(true, {{0, t.upDelayMs, t.upMs}, {255, t.downDelayMs, t.downMs}});
        for (const std::int64_t at :
             {std::int64_t(0), std::int64_t(t.upMs) / 2, t.lengthMs(), t.lengthMs() + 1}) {
            for (int c = 0; c < 2; ++c) {
                const int p = fade.positionAt(c, at);
                check(p >= 0 && p <= 255);
            }
        }
        check(fade.positionAt(0, t.lengthMs()) == 255);
    }
    return 0;
}
