#pragma once

#include "command/CommandLine.h"
#include "remote/IgnoredMessageLog.h"
#include "webremote/RigCheck.h"
#include "webremote/WebRemoteHub.h"
#include "webremote/WebRemoteSettings.h"
#include "windows/RemoteActionRunner.h"
#include "windows/RemoteCommandTarget.h"
#include "windows/RemoteStateReader.h"
#include "windows/WebPlanFeed.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <limits>
#include <optional>

class Clock;
class Console;
class RunConsole;
class SettingsStore;
class SubmasterBank;
class WebRemoteServer;

// The web remote put together: the server's connections handed to the hub, what admitted devices
// ask run through the same entry points as OSC, rig check laid over the output, and the state sent
// back to every device when it changes, at most every kUpdateGapMs. The server hears from it which
// connections are admitted (before any is closed for losing its token). Connections without a
// hello are closed at their deadline by a single-shot timer armed only while one is pending.
// Window thread only; nothing listens until the settings turn it on.
class WebRemote : public QObject {
    Q_OBJECT
public:
    static constexpr int kUpdateGapMs = 50; // at most 20 updates a second per device

    WebRemote(Console& console, RunConsole& run, SubmasterBank& submasters,
              SettingsStore& store, const Clock& clock, WebRemoteServer& server, QObject* parent = nullptr);
    ~WebRemote() override;

    // Opens what the stored settings name, at start-up. Returns what could not be done (or empty).
    QString startFromSettings();
    // Keeps the settings and opens, reopens or closes the server. Returns what could not be done.
    QString apply(const WebRemoteSettings& settings);
    const WebRemoteSettings& settings() const { return settings_; }
    bool running() const;
    std::uint16_t port() const;
    QString pageUrl() const;

    QString pairingCode() const { return hub_.pairing().code(); }
    // A new code made at the desk; it lifts every lock that wrong codes put on an address.
    void newPairingCode();
    // How many wrong codes came and from where (empty while none came).
    QString wrongCodesReport() const { return hub_.pairing().report(); }
    const std::vector<PairedTokens::Device>& pairedDevices() const { return hub_.tokens().devices(); }
    // Forgets a paired device and closes its connections.
    void revoke(const QByteArray& hash);

    // A rig check that no device connected holds (the phone put away, its page closed) ends by
    // itself after this long: long enough to walk a rig with the phone locked now and then.
    static constexpr std::int64_t kUnheldRigCheckMs = 10 * 60 * 1000;

    const RigCheck& rigCheck() const { return rig_; }
    // Ends a rig check from the desk: the show's frame goes back on stage.
    void endRigCheck();

    void stop();

signals:
    // The pairing code or the list of paired devices changed.
    void pairingChanged();
    // A wrong pairing code came.
    void wrongCodesChanged();
    // A rig check nobody held ended by itself; the text says so at the desk.
    void rigCheckEnded(const QString& text);

private:
    // Opens, reopens or closes the server as the settings say (the store is left alone).
    QString open(const WebRemoteSettings& settings);
    void opened(int id, const QString& peer);
    void received(int id, const QByteArray& message);
    void closed(int id);
    void noteRefused();
    // Takes admission away, then closes (a revoked or forgotten token's connections).
    void closeDismissed(const std::vector<int>& ids);
    void closeSilent();
    void armHelloDeadline();
    // Starts or stops the watch on a rig check that no admitted connection holds.
    void watchRigCheck();
    void checkRigCheckHeld();
    void carryOut(const WebRequest& request);
    void queueUpdate();
    void sendUpdates();
    void tellMastersSet(const RemoteActions& actions);
    WebState readState() const;

    Console& console_;
    RunConsole& run_;
    const Clock& clock_;
    SettingsStore& store_;
    WebRemoteServer& server_;
    WebRemoteSettings settings_;
    QString senders_; // the OSC allowed senders the server was started with
    IgnoredMessageLog log_;
    RemoteCommandTarget commandTarget_;
    CommandLine commands_;
    RemoteActionRunner runner_;
    RemoteStateReader reader_;
    RigCheck rig_;
    mutable WebPlanFeed plan_; // a cache, filled as the state is read
    WebRemoteHub hub_;
    int speaking_ = 0; // the device whose command runs, for its messages
    bool updateQueued_ = false;
    QTimer updateSoon_;
    QTimer helloDeadline_;
    QTimer rigWatch_; // once a second, only while a rig check is on and nobody holds it
    std::optional<std::int64_t> rigUnheldSinceMs_;
    std::int64_t lastUpdateMs_ = std::numeric_limits<std::int64_t>::min() / 2;
};
