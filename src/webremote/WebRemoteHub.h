#pragma once

#include "webremote/MessageRate.h"
#include "webremote/PairedTokens.h"
#include "webremote/PairingGate.h"
#include "webremote/WebRequest.h"
#include "webremote/WebState.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class Clock;
class IgnoredMessageLog;
class SettingsStore;

// The web remote without a socket: who is connected, who may act, and what each is sent. Window
// thread only; the server hands it connections by number and sends what it answers.
//
// A page opens with "hello" and the token it kept. With pairing required (other devices allowed)
// a device without a known token is asked for the code; until it is admitted it may only pair.
// At most kMostDevices are admitted at once; each may send MessageRate's allowance of messages.
class WebRemoteHub {
public:
    static constexpr int kMostDevices = 8;

    struct Reply {
        std::vector<QByteArray> messages;  // to the device, in order
        std::optional<WebRequest> request; // what an admitted device asks of the console
        bool close = false;                // end the connection after the messages
    };

    WebRemoteHub(const Clock& clock, SettingsStore& store, IgnoredMessageLog& log);

    void setPairingRequired(bool required) { pairingRequired_ = required; }
    bool pairingRequired() const { return pairingRequired_; }
    void setChannelCount(int channels) { channels_ = channels; }

    void opened(int id, const QString& peer);
    Reply received(int id, QByteArrayView message);
    void closed(int id);

    // State messages for the admitted devices: what changed since each was last sent (all of it for
    // one just admitted). Devices with nothing new are left out.
    std::vector<std::pair<int, QByteArray>> updates(const WebState& state);

    // Forgets a paired token; returns the connections that used it, to be closed.
    std::vector<int> revoke(const QByteArray& hash);
    // Every connection (the web remote is turning off or changing its rules).
    std::vector<int> connections() const;
    void clear() { devices_.clear(); }

    int admittedCount() const;
    PairingGate& pairing() { return gate_; }
    const PairingGate& pairing() const { return gate_; }
    PairedTokens& tokens() { return tokens_; }
    const PairedTokens& tokens() const { return tokens_; }

private:
    struct Device {
        QString peer;
        bool admitted = false;
        QByteArray tokenHash;
        MessageRate rate;
        std::optional<WebState> sent;
    };

    Reply hello(int id, Device& device, const WebRequest& request);
    Reply pair(int id, Device& device, const WebRequest& request);
    Reply admit(Device& device, const QByteArray& hash, std::vector<QByteArray> messages = {});
    void refuse(const Device& device, const QString& why, int count = 1);

    const Clock& clock_;
    IgnoredMessageLog& log_;
    PairingGate gate_;
    PairedTokens tokens_;
    bool pairingRequired_ = false;
    int channels_ = 0;
    std::map<int, Device> devices_;
};
