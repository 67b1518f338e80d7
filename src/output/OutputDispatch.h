#pragma once

#include "engine/OutputRouting.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>

class Console;
class FrameSink;
class OutputDriver;

inline constexpr const char* kOpenDmxUsb = "OpenDMXUSB";
inline constexpr const char* kDmxUsbPro = "DMXUSBpro";

// Routes the output frame to the driver named by the console's deviceType (exact, case-sensitive;
// any other text selects no device) and runs the 50 ms output tick.
//
// Every device takes its frames the same way: the dispatch copies the console's dmxOut into a
// finished frame and hands it over (FrameSink). A driver that writes at once (the DMX USB Pro)
// writes it there; the Open DMX USB passes it to its output thread.
//
// One event, one frame: a cue load or a command moves many faders and each move runs the mixer,
// but the device receives the frame once, when the handling of the event is done. sendOutput()
// only marks the frame pending; it is handed to the selected driver from the event loop right
// after the current event (or by flushOutput()). A fader drag still sends a frame per movement event.
//
// The tick sleeps while nothing changes. A device that needs it (the DMX USB Pro, sent a frame on
// every tick; the Open DMX USB, whose tick watches its output thread) keeps it every 50 ms. With no
// such device, the tick runs the mixer only after something happened that may have changed a level
// without a mixer run (operator input, a remote message, a change the console announces and no mix
// follows by the end of the event); after a tick whose mix changed nothing and with nothing new, the
// timer stops. So a fade, which mixes at every step of its own, does not wake the tick. Network outputs
// beside the device are kept alive at half their keep-alive time with the unchanged frame, without a mix.
class OutputDispatch : public QObject, public OutputRouting {
    Q_OBJECT
public:
    explicit OutputDispatch(Console& console, QObject* parent = nullptr);

    // A driver for a device type; the dispatch does not own it.
    void registerDriver(const QString& deviceType, OutputDriver* driver);
    // Takes the frame of every output tick besides the selected device (Art-Net); not owned.
    void setTickSink(FrameSink* sink) { tickSink_ = sink; }

    // Marks the frame pending; it goes to the driver once the current event is handled.
    void sendOutput() override;
    // Hands a pending frame to the selected driver now.
    void flushOutput();
    bool outputPending() const { return pending_; }
    void openOutputDevice() override;
    void closeOutputDevice() override;
    void startOutputTick() override;
    void stopOutputTick();
    // Started and not stopped; it may be asleep while nothing changes.
    bool outputTickRunning() const { return tickOn_; }
    // The timer is stopped or waits only for a network keep-alive.
    bool outputTickAsleep() const { return tickOn_ && asleep_; }
    // The timer's period while it runs; 0 while it is stopped.
    int tickTimerIntervalMs() const { return timer_.isActive() ? timer_.interval() : 0; }
    // Something happened that may change a level without a mixer run: the tick wakes.
    void noteActivity();
    // One event of the tick's timer: a full tick, a keep-alive, or going to sleep.
    void onTickTimer();

    // One output tick: the mixer (its frame handed over at once), the selected driver's tick
    // work, then the tick sink's frame.
    void runOutputTick();

    static constexpr int kTickMs = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OutputDriver* selected() const;
    bool deviceNeedsTick() const;
    int keepAliveMs() const;
    void sleep();
    void wake();
    void startTick(int ms);
    void noteAnnouncedChange();

    Console& console_;
    std::map<QString, OutputDriver*> drivers_;
    FrameSink* tickSink_ = nullptr;
    QTimer timer_;
    bool pending_ = false;
    bool flushQueued_ = false;
    bool tickOn_ = false;
    bool asleep_ = false;
    bool activity_ = true;
    bool mixDue_ = false; // the console announced a change no mix has taken yet
    bool mixCheckQueued_ = false;
    bool lastTickChanged_ = true;
    bool inTick_ = false;
};
