#pragma once

#include "platform/OscMessage.h"
#include "remote/OscAddressMap.h"
#include "remote/OscFeedbackLayout.h"
#include "remote/OscSubscriptions.h"
#include "remote/RemoteAction.h"
#include "remote/RemoteState.h"

#include <QString>
#include <cstddef>
#include <vector>

class Clock;
class IgnoredMessageLog;

// The OSC side of show control without a socket: messages in, console actions out, and the
// console's state back to the clients that asked for it. Window thread only.
//
// A client asks for the state with /lanternworks/feedback: no argument or 1 subscribes the
// sender's address and port, a second argument names the port it listens on instead, 0
// unsubscribes. Every message it is sent then carries what changed since it was last sent. A
// subscription lapses unless renewed (OscSubscriptions says how long and how many).
class OscControl {
public:
    static inline const QString kFeedbackPath = OscAddressMap::kPrefix + QStringLiteral("/feedback");
    // A flood of changes (a new client on a large console, several clients at once) goes out over
    // several calls instead of stalling the window thread; the clients share this many. A step of
    // a crossfade of 512 channels (each level, the crossfader, the time left) fits whole for one.
    static constexpr std::size_t kMostFeedbackPerCall = 1024;

    OscControl(IgnoredMessageLog& log, const Clock& clock);

    // The ranges of /chan/<n> and /sub/<n>.
    void setChannelCount(int channels);
    void setSubmasterCount(int subs);

    // One message -> the actions it asks for (an unknown address or wrong arguments: none,
    // logged). Subscriptions are handled here and ask for no action.
    RemoteActions receive(const OscMessage& message);

    // Messages to send now: to every subscribed client, what changed since it was last sent (a new
    // subscriber gets everything), at most kMostFeedbackPerCall in all. Each client's messages come
    // together, so that they can share datagrams.
    std::vector<OscMessage> feedback(const RemoteState& state);
    // The last call left changes unsent (a flood over its budget): call again later.
    bool feedbackPending() const { return feedbackPending_; }

    std::size_t clientCount() const { return subscriptions_.clients().size(); }
    // Forgets every subscription (OSC was turned off).
    void dropClients() { subscriptions_.clear(); }

private:
    void subscription(const OscMessage& message);
    void noteShown(const OscMessage& message, const RemoteActions& actions);
    void refuse(const OscMessage& message, const QString& why);
    bool feedbackTo(OscSubscriptions::Client& client, const std::vector<OscArgument>& values,
                    std::size_t budget, std::vector<OscMessage>& out) const;

    void dropExpired();

    IgnoredMessageLog& log_;
    const Clock& clock_;
    OscAddressMap map_;
    OscFeedbackLayout layout_;
    bool feedbackPending_ = false;
    OscSubscriptions subscriptions_;
};
