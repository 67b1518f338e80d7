#pragma once

#include "output/DmxTiming.h"
#include "output/FrameRateMeter.h"
#include "output/OpenDmxExchange.h"
#include "output/OpenDmxLink.h"
#include "output/OutputDriver.h"

#include <QObject>
#include <memory>

class Clock;
class DeviceOutputView;
class DialogService;
class FtdiDevice;
class MicroTimer;
class OpenDmxOutputLoop;
class OpenDmxOutputThread;

// The Enttec Open DMX USB: the console makes the DMX-512 signal itself. Once the device is open,
// a thread of its own owns it and sends frames back to back at a steady rate, each the newest
// frame the console handed over; the window thread only hands frames over and never waits on USB.
//
// A write that fails (the interface was pulled out) is reported once, on the window thread; the
// output thread lets go of the device and tries to open it again about once a second, resuming
// output when it is back. Closing lets the frame on the wire finish and sends the newest frame if
// it has not gone out yet, then joins the thread.
class OpenDmxDriver : public OutputDriver {
public:
    OpenDmxDriver(FtdiDevice& device, DialogService& dialogs, Clock& clock, MicroTimer& timer);
    ~OpenDmxDriver() override;

    // The output monitor, when there is one (it may come and go).
    void setDeviceOutputView(DeviceOutputView* view) { view_ = view; }
    // Takes effect at the next open.
    void setTiming(const DmxTiming& timing) { timing_ = timing.limited(); }
    const DmxTiming& timing() const { return timing_; }
    // Asks for real-time scheduling of the output thread where the system grants it; takes
    // effect at the next open.
    void setRealTimeOutput(bool realTime) { realTime_ = realTime; }

    void open() override { initOpenDmx(); }
    void close() override { closeOpenDmx(); }
    // Hands the frame to the output thread; while there is none, the monitor shows it as staged.
    void takeFrame(const DmxFrame& frame) override;
    // Shows what the output thread reported, and on the monitor the frame it sent last with the
    // frame rate measured over the last second.
    void tick() override;
    // The tick reads the output thread's reports (a lost device) and shows the frame it sent.
    bool needsTick() const override { return outputThreadRunning(); }

    void initOpenDmx();
    void closeOpenDmx();
    // The device dialog's Test: whether the device opens (and is let go again at once), as a
    // result line. Output running already answers for itself.
    QString testDevice();

    // The output thread runs (from a successful open until the close).
    bool outputThreadRunning() const { return thread_ != nullptr; }
    // Output runs and the device is there, as last reported by the output thread.
    bool isOpen() const { return outputThreadRunning() && !lost_; }
    // Output runs and a lost device is being looked for again.
    bool reopening() const { return outputThreadRunning() && lost_; }
    double measuredFramesPerSecond() const { return meter_.framesPerSecond(); }
    // The output thread runs with real-time scheduling.
    bool outputThreadRealTime() const;

private:
    void takeReports();
    // Stops and joins the output thread; whether it left the device open.
    bool stopOutputThread();
    void announceOutput();
    void showSentFrame();

    DialogService& dialogs_;
    Clock& clock_;
    MicroTimer& timer_;
    DeviceOutputView* view_ = nullptr;
    DmxTiming timing_;
    OpenDmxLink link_;
    OpenDmxExchange exchange_;
    FrameRateMeter meter_;
    bool lost_ = false;
    bool realTime_ = false;
    // The output thread's wake-ups are queued to this object, which lives on the window thread.
    QObject wakeContext_;
    std::unique_ptr<OpenDmxOutputLoop> loop_;
    std::unique_ptr<OpenDmxOutputThread> thread_;
};
