#include "windows/RemoteStateReader.h"

#include "engine/ChannelOutput.h"

#include "engine/Console.h"
#include "engine/Values.h"
#include "playback/RunConsole.h"

#include <algorithm>

RemoteStateReader::RemoteStateReader(const Console& console, const RunConsole& run) : console_(console), run_(run) {}

RemoteState RemoteStateReader::read() const
{
    RemoteState s;
    const int n = console_.numChannels();
    s.sceneA.resize(std::size_t(n));
    s.sceneB.resize(std::size_t(n));
    s.live.assign(std::size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        s.sceneA[std::size_t(c)] = console_.faderLevel(c);
        s.sceneB[std::size_t(c)] = console_.faderLevel(n + c);
    }
    const std::vector<std::uint8_t> out = channelOutput(console_);
    for (int c = 0; c < n; ++c)
        s.live[std::size_t(c)] = values::percentOfDmx(out[std::size_t(c)]);
    const int subs = std::clamp(console_.numSubmasters, 0, Console::kSubmasterCapacity);
    s.submasters.assign(console_.subLevel.begin(), console_.subLevel.begin() + subs);
    s.crossfader = console_.crossfader();
    s.sceneBLive = run_.sceneBLive();
    s.grandMaster = 255 - console_.grandMaster();
    s.blackout = console_.blackout;
    s.fadeRunning = run_.fadeRunning();
    s.cueA = console_.sceneCueA.trimmed();
    s.cueB = console_.sceneCueB.trimmed();
    s.fadeTimeLeft = run_.timeText();
    return s;
}
