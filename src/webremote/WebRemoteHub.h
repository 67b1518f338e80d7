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
// A page opens with "hello" and the token it kept; a connection that sends no valid hello within
// kHelloDeadlineMs is to be closed. With pairing required (other devices allowed) a device
// without a known token is asked for the code; until it is admitted it may only pair.
//
// A device is a paired token, or this computer while pairing is not required. All the
// connections of one device share its allowance of messages (MessageRate) and of commands that
// change the show (kShowChangesPerSecond), and take one of the kMostDevices places together. A
// connection that is not admitted takes no place and has an allowance of its own.
class WebRemoteHub {
public:
    static constexpr int kMostDevices = 8;
    static constexpr int kShowChangesPerSecond = 5;
    static constexpr std::int64_t kHelloDeadlineMs = 5000;

    struct Reply {
        std::vector<QByteArray> messages;  // to the device, in order
        std::optional<WebRequest> request; // what an admitted device asks of the console
        bool close = false;                // end the connection after the messages
        bool admitted = false;             // the connection was admitted just now
        std::vector<int> forgotten;        // connections of a token pushed out by this pairing
    };

    WebRemoteHub(const Clock& clock, SettingsStore& store, IgnoredMessageLog& log);

    void setPairingRequired(bool required) { pairingRequired_ = required; }
    bool pairingRequired() const { return pairingRequired_; }
    void setChannelCount(int channels) { channels_ = channels; }

    void opened(int id, const QString& peer);
    Reply received(int id, QByteArrayView message);
    void closed(int id);

    // Connections past their hello deadline, and when the next deadline falls (none pending:
    // nothing to wake up for).
    std::vector<int> silent() const;
    std::optional<std::int64_t> nextHelloDeadlineMs() const;

    // State messages for the admitted connections: what changed since each was last sent (all of
    // it for one just admitted). Connections with nothing new are left out.
    std::vector<std::pair<int, QByteArray>> updates(const WebState& state);

    // Forgets a paired token; returns the connections that used it, no longer admitted, to be
    // closed.
    std::vector<int> revoke(const QByteArray& hash);
    // Every connection (the web remote is turning off or changing its rules).
    std::vector<int> connections() const;
    void clear();

    int admittedCount() const; // connections
    // The address a connection came from (empty for none).
    QString peerOf(int id) const;
    int deviceCount() const;   // devices with a connection admitted: the places taken
    PairingGate& pairing() { return gate_; }
    const PairingGate& pairing() const { return gate_; }
    PairedTokens& tokens() { return tokens_; }
    const PairedTokens& tokens() const { return tokens_; }

private:
    struct Connection {
        QString peer;
        std::int64_t openedMs = 0;
        bool greeted = false; // a valid hello came
        bool admitted = false;
        QByteArray device; // when admitted: the token's hash, or empty for this computer
        MessageRate rate;  // until admitted
        std::optional<WebState> sent;
    };
    struct Device {
        MessageRate messages;
        MessageRate showChanges{kShowChangesPerSecond, kShowChangesPerSecond};
    };

    Reply hello(Connection& connection, const WebRequest& request);
    Reply pair(Connection& connection, const WebRequest& request);
    Reply admit(Connection& connection, const QByteArray& device, std::vector<QByteArray> messages = {});
    Reply busy(const Connection& connection);
    bool hasPlaceFor(const QByteArray& device) const;
    // Connections of the tokens given, no longer admitted, and the tokens' allowances.
    std::vector<int> dropDevices(const std::vector<QByteArray>& hashes);
    void refuse(const Connection& connection, const QString& why, int count = 1);

    const Clock& clock_;
    IgnoredMessageLog& log_;
    PairingGate gate_;
    PairedTokens tokens_;
    bool pairingRequired_ = false;
    int channels_ = 0;
    std::map<int, Connection> connections_;
    std::map<QByteArray, Device> devices_; // at most the paired tokens and this computer
};
