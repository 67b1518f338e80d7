#pragma once

#include "engine/OutputRouting.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>

class Console;
class OutputDriver;

inline constexpr const char* kOpenDmxUsb = "OpenDMXUSB";
inline constexpr const char* kDmxUsbPro = "DMXUSBpro";

// Routes the output frame to the driver named by the console's deviceType (exact, case-sensitive;
// any other text selects no device) and runs the 50 ms output tick.
//
// One event, one frame: a cue load or a command moves many faders and each move runs the mixer,
// but the device receives the frame once, when the handling of the event is done. sendOutput()
// only marks the frame pending; the selected driver's send() runs from the event loop right after
// the current event (or from flushOutput()). A fader drag still sends a frame per movement event.
class OutputDispatch : public QObject, public OutputRouting {
    Q_OBJECT
public:
    explicit OutputDispatch(Console& console, QObject* parent = nullptr);

    // A driver for a device type; the dispatch does not own it.
    void registerDriver(const QString& deviceType, OutputDriver* driver);

    // Marks the frame pending; it goes to the driver once the current event is handled.
    void sendOutput() override;
    // Hands a pending frame to the selected driver now.
    void flushOutput();
    bool outputPending() const { return pending_; }
    void openOutputDevice() override;
    void closeOutputDevice() override;
    void startOutputTick() override;
    void stopOutputTick();
    bool outputTickRunning() const { return timer_.isActive(); }

    // One output tick: the mixer (its frame handed over at once), then the selected driver's tick work.
    void runOutputTick();

    static constexpr int kTickMs = 50;

    // Work that follows every output tick once the selected device was served (Art-Net).
    void setAfterTick(std::function<void()> hook) { afterTick_ = std::move(hook); }

private:
    OutputDriver* selected() const;

    Console& console_;
    std::map<QString, OutputDriver*> drivers_;
    QTimer timer_;
    std::function<void()> afterTick_;
    bool pending_ = false;
    bool flushQueued_ = false;
};
