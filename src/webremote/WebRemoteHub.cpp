/*
 * Carries each connection from opening through hello, pairing and admission to state updates, all
 * without a socket. received spends the rate allowance, decodes, and then routes hello and pair;
 * any other request reaches the caller in Reply::request, and only once the connection is
 * admitted. hello and pair admit through admit, which checks the device places. devices_ keys the
 * allowances by device, so the connections of one device share them. admit clears a connection's
 * sent state, so the next updates call sends it everything.
 */
#include "webremote/WebRemoteHub.h"

#include "platform/Clock.h"
#include "remote/IgnoredMessageLog.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

namespace {

// QJsonObject::insert replaces an existing key, so a "type" already in fields is overwritten.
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

// Of what the page sends, only a command line with the Record key (r or R) changes the show.
bool changesShow(const WebRequest& request)
{
    // A line counts as soon as its text contains an r anywhere, so it is held to the record
    // allowance whatever else it does.
    return std::any_of(request.actions.begin(), request.actions.end(), [](const RemoteAction& a) {
        return a.kind == RemoteAction::Kind::Command &&
               (a.text.contains(QLatin1Char('r')) || a.text.contains(QLatin1Char('R')));
    });
}

// One message to the device, and perhaps the end of its connection.
WebRemoteHub::Reply answer(QByteArray text, bool close = false)
{
    WebRemoteHub::Reply reply;
    reply.messages.push_back(std::move(text));
    reply.close = close;
    return reply;
}

} // namespace

WebRemoteHub::WebRemoteHub(const Clock& clock, SettingsStore& store, IgnoredMessageLog& log)
    : clock_(clock), log_(log), gate_(clock), tokens_(store)
{
}

void WebRemoteHub::opened(int id, const QString& peer)
{
    Connection& c = connections_[id];
    // Resetting the entry clears whatever a reused id left behind, such as admitted or sent.
    c = Connection{};
    c.peer = peer;
    c.openedMs = clock_.nowMs();
}

void WebRemoteHub::closed(int id)
{
    // The device's entry in devices_ stays, so its allowances carry over to its other connections
    // and to later ones.
    connections_.erase(id);
}

void WebRemoteHub::clear()
{
    connections_.clear();
    devices_.clear();
}

int WebRemoteHub::admittedCount() const
{
    return int(std::count_if(connections_.begin(), connections_.end(),
                             [](const auto& entry) { return entry.second.admitted; }));
}

int WebRemoteHub::deviceCount() const
{
    // Distinct keys, so two tabs of one paired phone take one place. The empty key of this
    // computer counts as a single device.
    std::set<QByteArray> devices;
    for (const auto& [id, c] : connections_)
        if (c.admitted)
            devices.insert(c.device);
    return int(devices.size());
}

bool WebRemoteHub::hasPlaceFor(const QByteArray& device) const
{
    const bool alreadyIn = std::any_of(connections_.begin(), connections_.end(), [&](const auto& entry) {
        return entry.second.admitted && entry.second.device == device;
    });
    // A device already in needs no new place: with 8 devices in, another connection of one of them
    // is still admitted.
    return alreadyIn || deviceCount() < kMostDevices;
}

std::vector<int> WebRemoteHub::silent() const
{
    std::vector<int> ids;
    const std::int64_t now = clock_.nowMs();
    for (const auto& [id, c] : connections_)
        if (!c.greeted && now - c.openedMs >= kHelloDeadlineMs)
            ids.push_back(id);
    return ids;
}

std::optional<std::int64_t> WebRemoteHub::nextHelloDeadlineMs() const
{
    std::optional<std::int64_t> next;
    for (const auto& [id, c] : connections_)
        if (!c.greeted)
            next = std::min(next.value_or(c.openedMs + kHelloDeadlineMs), c.openedMs + kHelloDeadlineMs);
    return next;
}

void WebRemoteHub::refuse(const Connection& connection, const QString& why, int count)
{
    log_.ignored(QStringLiteral("web remote message from %1: %2").arg(connection.peer, why), count);
}

WebRemoteHub::Reply WebRemoteHub::received(int id, QByteArrayView text)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return {};
    Connection& c = found->second;
    const std::int64_t now = clock_.nowMs();
    // Once admitted, the allowance is the device's, so opening more tabs gives no more messages.
    MessageRate& rate = c.admitted ? devices_[c.device].messages : c.rate;
    // The rate is checked before decoding. A message over the rate is logged and gets no answer.
    if (!rate.take(now)) {
        refuse(c, QStringLiteral("more than %1 messages a second").arg(MessageRate::kPerSecond));
        return {};
    }
    WebRequest request = web_request::decode(text, channels_);
    switch (request.kind) {
    case WebRequest::Kind::None:
        refuse(c, request.refusal);
        // The page is told only "bad message"; the decoder's detailed reason goes to the log.
        return answer(refusal("bad message"));
    case WebRequest::Kind::Hello:
        // Any well-formed hello meets the deadline, even one that ends with the device asked to
        // pair.
        c.greeted = true;
        return hello(c, request);
    case WebRequest::Kind::Pair:
        return pair(c, request);
    default:
        break;
    }
    // Past here, only admitted connections go on; unadmitted ones may only send hello and pair.
    if (!c.admitted) {
        refuse(c, QStringLiteral("not paired"));
        return answer(refusal("not paired"));
    }
    // This is taken only after the message allowance, so a record command spends both.
    if (changesShow(request) && !devices_[c.device].showChanges.take(now)) {
        const QString why = QStringLiteral("more than %1 records a second").arg(kShowChangesPerSecond);
        refuse(c, why);
        return answer(
            refusal("too many changes", {{QStringLiteral("text"), QStringLiteral("Not done: ") + why}}));
    }
    Reply reply;
    // A request with no messages is handed to the caller to carry out.
    reply.request = std::move(request);
    return reply;
}

WebRemoteHub::Reply WebRemoteHub::hello(Connection& connection, const WebRequest& request)
{
    // A repeated hello or pair from an admitted connection gets no answer and changes nothing.
    if (connection.admitted)
        return {};
    // Without pairing, every connection is this computer, with the empty device key.
    if (!pairingRequired_)
        return admit(connection, {});
    // A known token admits under its hash. Any other, including a hello with no token, is asked
    // for the code.
    if (const auto hash = tokens_.find(request.text))
        return admit(connection, *hash);
    return answer(message("pair"));
}

WebRemoteHub::Reply WebRemoteHub::pair(Connection& connection, const WebRequest& request)
{
    if (connection.admitted)
        return {};
    if (!pairingRequired_)
        return admit(connection, {});
    // A new token is a new device: without a place for it the code is left for another.
    if (deviceCount() >= kMostDevices)
        return busy(connection);
    switch (gate_.attempt(connection.peer, request.text)) {
    case PairingGate::Result::Paired: {
        std::vector<QByteArray> forgotten;
        // Issuing may push out older tokens, whose hashes come back in forgotten.
        const QString token = tokens_.issue(
            connection.peer, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            &forgotten);
        Reply reply = admit(connection, PairedTokens::hashOf(token),
                            {message("paired", {{QStringLiteral("token"), token}})});
        // The forgotten tokens' connections lose admission after this one is admitted; the caller
        // closes them.
        reply.forgotten = dropDevices(forgotten);
        return reply;
    }
    case PairingGate::Result::Wrong:
        refuse(connection, QStringLiteral("a wrong pairing code"));
        return answer(refusal("wrong code"));
    case PairingGate::Result::Locked: {
        refuse(connection, QStringLiteral("a pairing code while its address is locked"));
        // Rounds up to whole seconds: 1500 ms left gives (1500 + 999) / 1000 = 2, so the page
        // never waits too little.
        const auto seconds = int((gate_.lockedForMs(connection.peer) + 999) / 1000);
        return answer(refusal("locked", {{QStringLiteral("seconds"), seconds}}));
    }
    }
    return {};
}

WebRemoteHub::Reply WebRemoteHub::admit(Connection& connection, const QByteArray& device,
                                        std::vector<QByteArray> messages)
{
    // This check is needed again because a hello with a known token reaches here without pair's
    // check.
    if (!hasPlaceFor(device))
        return busy(connection);
    connection.admitted = true;
    connection.greeted = true; // a page that paired without a hello is talking all the same
    connection.device = device;
    // With nothing sent, the next updates call sends this connection the full state.
    connection.sent.reset();
    // try_emplace keeps an existing device's allowances, so a new tab does not refill them.
    devices_.try_emplace(device);
    // "welcome" always comes last, after any messages passed in, such as "paired" with its token.
    messages.push_back(message("welcome"));
    Reply reply;
    reply.messages = std::move(messages);
    reply.admitted = true;
    return reply;
}

WebRemoteHub::Reply WebRemoteHub::busy(const Connection& connection)
{
    refuse(connection, QStringLiteral("more than %1 devices at once").arg(kMostDevices));
    // The connection is closed after the refusal is sent.
    return answer(refusal("busy"), true);
}

std::vector<int> WebRemoteHub::dropDevices(const std::vector<QByteArray>& hashes)
{
    std::vector<int> ids;
    for (const QByteArray& hash : hashes) {
        // Each matching connection loses admission but stays open; its id is returned for the
        // caller to close.
        devices_.erase(hash);
        for (auto& [id, c] : connections_)
            if (c.admitted && c.device == hash) {
                c.admitted = false;
                ids.push_back(id);
            }
    }
    return ids;
}

std::vector<std::pair<int, QByteArray>> WebRemoteHub::updates(const WebState& state)
{
    // Devices that were sent the same state get the same delta: it is written once (during a
    // fade every device is one step behind, and the delta names every channel that moved).
    std::vector<std::pair<const std::optional<WebState>*, QByteArray>> written;
    std::vector<std::pair<int, QByteArray>> out;
    std::vector<Connection*> updated;
    for (auto& [id, c] : connections_) {
        if (!c.admitted)
            continue;
        std::size_t at = 0;
        // Compares the optional states, so connections never sent anything (nullopt) also share
        // one delta, the full state.
        while (at < written.size() && !(*written[at].first == c.sent))
            ++at;
        if (at == written.size())
            written.emplace_back(&c.sent, web_state::delta(state, c.sent ? &*c.sent : nullptr));
        // An empty delta means nothing changed. Such a connection is left out and its sent state
        // stays.
        if (written[at].second.isEmpty())
            continue;
        out.emplace_back(id, written[at].second);
        updated.push_back(&c);
    }
    // Only now: the states compared above stay as they were while the deltas are written.
    for (Connection* c : updated)
        c->sent = state;
    return out;
}

std::vector<int> WebRemoteHub::revoke(const QByteArray& hash)
{
    // The token is revoked in the store first, and then its device and connections are dropped
    // here.
    tokens_.revoke(hash);
    return dropDevices({hash});
}

std::vector<int> WebRemoteHub::connections() const
{
    std::vector<int> ids;
    for (const auto& [id, c] : connections_)
        ids.push_back(id);
    return ids;
}

QString WebRemoteHub::peerOf(int id) const
{
    const auto found = connections_.find(id);
    // An unknown id gives an empty address.
    return found == connections_.end() ? QString() : found->second.peer;
}
