// The OSC side of show control: any datagram that reaches the console's OSC port from an allowed
// sender, read as OSC and mapped to console actions, with a subscribed client whose feedback
// follows. Nothing may crash, and every action must lie within the console's ranges.
#include "platform/devices/OscDatagram.h"
#include "remote/IgnoredMessageLog.h"
#include "remote/OscControl.h"
#include "support/ManualClock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ManualClock clock;
    IgnoredMessageLog log(clock, {});
    OscControl control(log, clock);
    control.setChannelCount(24);
    control.setSubmasterCount(16);
    control.receive({"/lanternworks/feedback", {}, "127.0.0.1", 9000});

    const QByteArray datagram(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto messages = osc_datagram::decode(datagram);
    if (!messages)
        return 0;
    RemoteState state;
    state.sceneA.assign(24, 0);
    state.sceneB.assign(24, 0);
    state.live.assign(24, 0);
    state.submasters.assign(16, 0);
    for (OscMessage message : *messages) {
        message.host = QStringLiteral("127.0.0.1");
        message.port = 9000;
        for (const RemoteAction& action : control.receive(message)) {
            using K = RemoteAction::Kind;
            const bool channel = action.kind == K::ChannelLevel || action.kind == K::Bump;
            const bool sub = action.kind == K::SubmasterLevel || action.kind == K::Flash;
            if ((channel && (action.index < 1 || action.index > 24)) ||
                (sub && (action.index < 1 || action.index > 16)))
                std::abort();
            if (action.kind == K::ChannelLevel && (action.value < 0 || action.value > 100))
                std::abort();
            if ((action.kind == K::SubmasterLevel || action.kind == K::GrandMaster ||
                 action.kind == K::Crossfader) &&
                (action.value < 0 || action.value > 255))
                std::abort();
            if (action.kind == K::ChannelLevel && action.scene == RemoteScene::A)
                state.sceneA[std::size_t(action.index - 1)] = action.value;
        }
        for (const OscMessage& reply : control.feedback(state))
            if (osc_datagram::encode(reply).isEmpty())
                std::abort();
    }
    return 0;
}
