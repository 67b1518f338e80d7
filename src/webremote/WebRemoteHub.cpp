#include "webremote/WebRemoteHub.h"

#include "platform/Clock.h"
#include "remote/IgnoredMessageLog.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray message(const char* type, QJsonObject fields = {})
{
    fields.insert(QLatin1StringView("type"), QLatin1StringView(type));
    return QJsonDocument(fields).toJson(QJsonDocument::Compact);
}

QByteArray refusal(const char* reason, QJsonObject more = {})
{
    more.insert(QLatin1StringView("reason"), QLatin1StringView(reason));
    return message("refused", more);
}

} // namespace

WebRemoteHub::WebRemoteHub(const Clock& clock, SettingsStore& store, IgnoredMessageLog& log)
    : clock_(clock), log_(log), gate_(clock), tokens_(store)
{
}

void WebRemoteHub::opened(int id, const QString& peer)
{
    devices_[id].peer = peer;
}

void WebRemoteHub::closed(int id)
{
    devices_.erase(id);
}

int WebRemoteHub::admittedCount() const
{
    int n = 0;
    for (const auto& [id, device] : devices_)
        n += device.admitted ? 1 : 0;
    return n;
}

void WebRemoteHub::refuse(const Device& device, const QString& why, int count)
{
    log_.ignored(QStringLiteral("web remote message from %1: %2").arg(device.peer, why), count);
}

WebRemoteHub::Reply WebRemoteHub::received(int id, QByteArrayView text)
{
    const auto found = devices_.find(id);
    if (found == devices_.end())
        return {};
    Device& device = found->second;
    if (!device.rate.take(clock_.nowMs())) {
        refuse(device, QStringLiteral("more than %1 messages a second").arg(MessageRate::kPerSecond));
        return {};
    }
    WebRequest request = web_request::decode(text, channels_);
    switch (request.kind) {
    case WebRequest::Kind::None:
        refuse(device, request.refusal);
        return {{refusal("bad message")}, std::nullopt, false};
    case WebRequest::Kind::Hello:
        return hello(id, device, request);
    case WebRequest::Kind::Pair:
        return pair(id, device, request);
    default:
        break;
    }
    if (!device.admitted) {
        refuse(device, QStringLiteral("not paired"));
        return {{refusal("not paired")}, std::nullopt, false};
    }
    Reply reply;
    reply.request = std::move(request);
    return reply;
}

WebRemoteHub::Reply WebRemoteHub::hello(int, Device& device, const WebRequest& request)
{
    if (device.admitted)
        return {};
    if (!pairingRequired_)
        return admit(device, {});
    if (const auto hash = tokens_.find(request.text))
        return admit(device, *hash);
    return {{message("pair")}, std::nullopt, false};
}

WebRemoteHub::Reply WebRemoteHub::pair(int, Device& device, const WebRequest& request)
{
    if (device.admitted)
        return {};
    if (!pairingRequired_)
        return admit(device, {});
    switch (gate_.attempt(request.text)) {
    case PairingGate::Result::Paired: {
        const QString token = tokens_.issue(
            device.peer, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        return admit(device, PairedTokens::hashOf(token),
                     {message("paired", {{QStringLiteral("token"), token}})});
    }
    case PairingGate::Result::Wrong:
        refuse(device, QStringLiteral("a wrong pairing code"));
        return {{refusal("wrong code")}, std::nullopt, false};
    case PairingGate::Result::Locked:
        refuse(device, QStringLiteral("a pairing code while pairing is locked"));
        return {{refusal("locked", {{QStringLiteral("seconds"), int((gate_.lockedForMs() + 999) / 1000)}})},
                std::nullopt,
                false};
    }
    return {};
}

WebRemoteHub::Reply WebRemoteHub::admit(Device& device, const QByteArray& hash,
                                        std::vector<QByteArray> messages)
{
    if (admittedCount() >= kMostDevices) {
        refuse(device, QStringLiteral("more than %1 devices at once").arg(kMostDevices));
        messages.push_back(refusal("busy"));
        return {std::move(messages), std::nullopt, true};
    }
    device.admitted = true;
    device.tokenHash = hash;
    device.sent.reset();
    messages.push_back(message("welcome"));
    return {std::move(messages), std::nullopt, false};
}

std::vector<std::pair<int, QByteArray>> WebRemoteHub::updates(const WebState& state)
{
    std::vector<std::pair<int, QByteArray>> out;
    for (auto& [id, device] : devices_) {
        if (!device.admitted)
            continue;
        QByteArray delta = web_state::delta(state, device.sent ? &*device.sent : nullptr);
        if (delta.isEmpty())
            continue;
        device.sent = state;
        out.emplace_back(id, std::move(delta));
    }
    return out;
}

std::vector<int> WebRemoteHub::revoke(const QByteArray& hash)
{
    tokens_.revoke(hash);
    std::vector<int> ids;
    for (auto& [id, device] : devices_)
        if (device.admitted && device.tokenHash == hash) {
            device.admitted = false;
            ids.push_back(id);
        }
    return ids;
}

std::vector<int> WebRemoteHub::connections() const
{
    std::vector<int> ids;
    for (const auto& [id, device] : devices_)
        ids.push_back(id);
    return ids;
}
