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
class OlaOutput : public QObject, public OutputDriver {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 1000;
    // How often the thread looks for a new frame or a stop while nothing wakes it.
    static constexpr int kWaitMs = 50;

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
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> connected_{false};
    std::atomic<int> framesSent_{0};
    bool absenceReported_ = false;
};
