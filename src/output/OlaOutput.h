#pragma once

#include "output/FrameHandover.h"
#include "output/OlaChoice.h"
#include "output/OutputDriver.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class DialogService;
class OlaLink;
class SettingsStore;

inline constexpr const char* kOlaDaemon = "OLA";

// The OLA daemon as an output device. Frames are handed over to a thread of its own, which keeps
// the connection to olad: the window thread never waits on the daemon. When olad does not answer,
// the operator is told once how to start it, and the thread tries again every second; as soon as
// olad answers, the newest frame goes out and output carries on by itself.
//
// olad passes frames on one for one and keeps nothing alive by itself, so the thread hands it the
// frame in force again whenever nothing new came for kRefreshMs: the sACN and Art-Net nodes behind
// olad would otherwise drop the source on a steady look, and the window thread stays asleep.
class OlaOutput : public QObject, public OutputDriver {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 1000;
    // A steady frame goes to olad again this often: under the half second olad's own outputs
    // need to keep their receivers (sACN drops a source after 2.5 s), with room for a late wake-up.
    static constexpr int kRefreshMs = 400;

    // The choice is read from the settings store, and kept there when it changes.
    OlaOutput(OlaLink& link, DialogService& dialogs, SettingsStore& settings, QObject* parent = nullptr);
    ~OlaOutput() override;

    // Takes effect at the next open.
    void setChoice(const OlaChoice& choice);
    OlaChoice choice() const { return choice_; }

    void open() override;
    void close() override;
    void takeFrame(const DmxFrame& frame) override;

    bool opened() const { return thread_.joinable(); }
    // olad took the last frame sent (or the connection has just been made).
    bool connected() const { return connected_.load(); }
    // Frames olad has taken since the output opened.
    int framesSent() const { return framesSent_.load(); }

    QString absentMessage() const;
    // Whether olad answers on that RPC port: the connection's state while the output runs, else a
    // connection made and let go at once (the device dialog's Test).
    bool daemonAnswers(std::uint16_t rpcPort);

signals:
    void connectionChanged(bool connected);

private:
    void run(OlaChoice choice);
    void reportConnection(bool connected);

    OlaLink& link_;
    DialogService& dialogs_;
    SettingsStore& settings_;
    OlaChoice choice_;
    FrameHandover handover_;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool framePending_ = false; // guarded by wakeMutex_
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> connected_{false};
    std::atomic<int> framesSent_{0};
    bool absenceReported_ = false;
};
