#include "remote/OscControl.h"

#include <algorithm>

#include "platform/Clock.h"
#include "remote/IgnoredMessageLog.h"
#include "remote/OscArguments.h"

#include <optional>

OscControl::OscControl(IgnoredMessageLog& log, const Clock& clock) : log_(log), clock_(clock) {}

void OscControl::setChannelCount(int channels)
{
    map_.setChannelCount(channels);
}

void OscControl::setSubmasterCount(int subs)
{
    map_.setSubmasterCount(subs);
}

RemoteActions OscControl::receive(const OscMessage& message)
{
    // Whatever a subscribed client sends shows that it is still there.
    subscriptions_.heardFrom(message.host, message.port, clock_.nowMs());
    if (message.path == kFeedbackPath) {
        subscription(message);
        return {};
    }
    QString refusal;
    RemoteActions actions = map_.map(message, refusal);
    if (!refusal.isEmpty()) {
        refuse(message, refusal);
        return {};
    }
    noteShown(message, actions);
    return actions;
}

void OscControl::refuse(const OscMessage& message, const QString& why)
{
    log_.ignored(QStringLiteral("OSC %1 from %2:%3: %4")
                     .arg(osc_arguments::printable(message.path), osc_arguments::printable(message.host, 40))
                     .arg(message.port)
                     .arg(why));
}

void OscControl::subscription(const OscMessage& message)
{
    const std::vector<OscArgument>& args = message.arguments;
    const std::optional<bool> on = args.empty()       ? std::optional<bool>(true)
                                   : args.size() <= 2 ? osc_arguments::switchValue(args[0])
                                                      : std::nullopt;
    std::optional<std::uint16_t> port;
    if (args.size() == 2) {
        const std::optional<int> named = osc_arguments::port(args[1]);
        if (named)
            port = std::uint16_t(*named);
    }
    if (!on || (args.size() == 2 && !port)) {
        refuse(message, QStringLiteral("arguments %1 do not fit").arg(osc_arguments::typeTags(message)));
        return;
    }
    if (message.host.isEmpty() || message.port == 0) {
        refuse(message, QStringLiteral("the sender's address is not known"));
        return;
    }
    if (!*on) {
        subscriptions_.unsubscribe(message.host, port, message.port);
        return;
    }
    const std::uint16_t replyPort = port.value_or(message.port);
    dropExpired();
    switch (subscriptions_.subscribe(message.host, replyPort, message.port, clock_.nowMs())) {
    case OscSubscriptions::Outcome::Added:
    case OscSubscriptions::Outcome::Renewed:
        break;
    case OscSubscriptions::Outcome::AddressFull:
        refuse(message, QStringLiteral("no feedback to port %1: %2 clients of that address already have it")
                            .arg(replyPort)
                            .arg(OscSubscriptions::kMostPerAddress));
        break;
    case OscSubscriptions::Outcome::ListFull:
        refuse(message, QStringLiteral("no feedback to port %1: %2 clients already have it")
                            .arg(replyPort)
                            .arg(OscSubscriptions::kMostClients));
        break;
    }
}

void OscControl::dropExpired()
{
    for (const OscSubscriptions::Client& gone : subscriptions_.expire(clock_.nowMs()))
        log_.ignored(QStringLiteral("OSC feedback to %1:%2 from now on: not renewed for %3 minutes")
                         .arg(osc_arguments::printable(gone.host, 40))
                         .arg(gone.replyPort)
                         .arg(OscSubscriptions::kExpiryMs / 60000));
}

// A control that sent one value shows that value already; sending it back would only make a
// finger's fader jump. A message of several values came from a control (a multi-fader, an XY pad)
// that the single-value feedback addresses do not reach, so those are all sent.
void OscControl::noteShown(const OscMessage& message, const RemoteActions& actions)
{
    if (message.arguments.size() != 1 || actions.size() != 1)
        return;
    OscSubscriptions::Client* client = subscriptions_.clientAt(message.host, message.port);
    if (!client)
        return;
    // A client that has not been sent its first round yet gets everything anyway.
    const auto shown = layout_.shownAfter(actions.front());
    if (shown && client->sent.size() == layout_.size() && shown->item < client->sent.size())
        client->sent[shown->item] = shown->value;
}

std::vector<OscMessage> OscControl::feedback(const RemoteState& state)
{
    dropExpired();
    std::vector<OscSubscriptions::Client>& clients = subscriptions_.clients();
    feedbackPending_ = false;
    if (clients.empty())
        return {};
    const bool layoutChanged = layout_.fit(state);
    for (OscSubscriptions::Client& client : clients) {
        if (layoutChanged || client.sent.size() != layout_.size()) {
            client.sent.assign(layout_.size(), std::nullopt);
            client.cursor = 0;
        }
    }
    const std::vector<OscArgument> values = layout_.values(state);
    const std::size_t budget = kMostFeedbackPerCall / clients.size();
    std::vector<OscMessage> out;
    for (OscSubscriptions::Client& client : clients)
        if (!feedbackTo(client, values, budget, out))
            feedbackPending_ = true;
    return out;
}

// The masters and scenes first; then the channels and submasters from where the last call had to
// stop, so that during a long flood of changes every channel gets its turn. False when the budget
// ran out with changes left unsent.
bool OscControl::feedbackTo(OscSubscriptions::Client& client, const std::vector<OscArgument>& values,
                            std::size_t budget, std::vector<OscMessage>& out) const
{
    const auto send = [&](std::size_t item) {
        client.sent[item] = values[item];
        out.push_back(OscMessage{layout_.path(item), {values[item]}, client.host, client.replyPort});
        --budget;
    };
    const std::size_t scalars = layout_.scalarCount();
    for (std::size_t item = 0; item < scalars; ++item) {
        if (client.sent[item] == values[item])
            continue;
        if (budget == 0)
            return false;
        send(item);
    }
    const std::size_t indexed = values.size() - scalars;
    for (std::size_t step = 0; step < indexed; ++step) {
        const std::size_t offset = (client.cursor + step) % indexed;
        const std::size_t item = scalars + offset;
        if (client.sent[item] == values[item])
            continue;
        if (budget == 0) {
            client.cursor = offset;
            return false;
        }
        send(item);
    }
    return true;
}
