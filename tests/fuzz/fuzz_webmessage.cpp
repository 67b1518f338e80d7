// The web remote's side of show control: any WebSocket message from a page, read by the hub of a
// console that asks for pairing. Nothing may crash, nothing may act before the device is admitted,
// and every action must lie within the console's ranges.
#include "remote/IgnoredMessageLog.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "webremote/WebRemoteHub.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ManualClock clock;
    MemorySettings settings;
    IgnoredMessageLog log(clock, {});
    WebRemoteHub hub(clock, settings, log);
    hub.setChannelCount(24);

    // Once as a device on this computer (admitted), once as one that must pair first.
    for (const bool pairing : {false, true}) {
        hub.clear();
        hub.setPairingRequired(pairing);
        hub.opened(1, QStringLiteral("127.0.0.1"));
        hub.received(1, "{\"type\":\"hello\"}");
        const bool admitted = hub.admittedCount() == 1;
        const WebRemoteHub::Reply reply =
            hub.received(1, QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
        if (!reply.request)
            continue;
        if (!admitted && reply.request->kind != WebRequest::Kind::None)
            std::abort();
        const WebRequest& r = *reply.request;
        if (r.kind == WebRequest::Kind::Rig &&
            (r.rigChannel < 1 || r.rigChannel > 24 || r.rigLevel < 0 || r.rigLevel > 100))
            std::abort();
        if (r.kind == WebRequest::Kind::RigStep && r.step != 1 && r.step != -1)
            std::abort();
        if (r.kind == WebRequest::Kind::PlanLevel) {
            // A selection of 1..24 channels, each within them and once, at a level in percent.
            const std::set<int> distinct(r.channels.begin(), r.channels.end());
            if (r.channels.empty() || r.channels.size() > 24 || distinct.size() != r.channels.size() ||
                *distinct.begin() < 1 || *distinct.rbegin() > 24 || r.level < 0 || r.level > 100)
                std::abort();
        }
        for (const RemoteAction& action : r.actions) {
            using K = RemoteAction::Kind;
            if ((action.kind == K::Crossfader || action.kind == K::GrandMaster) &&
                (action.value < 0 || action.value > 255))
                std::abort();
            if (action.kind == K::Command && (action.text.size() > 256 || action.text.trimmed().isEmpty()))
                std::abort();
        }
    }
    return 0;
}
