#include "output/OpenDmxDriver.h"

#include "engine/Values.h"
#include "output/DeviceOutputView.h"
#include "output/HexText.h"
#include "output/OpenDmxOutputLoop.h"
#include "output/OpenDmxOutputThread.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"

OpenDmxDriver::OpenDmxDriver(FtdiDevice& device, DialogService& dialogs, Clock& clock, MicroTimer& timer)
    : dialogs_(dialogs), clock_(clock), timer_(timer), link_(device, timer)
{
    exchange_.setWakeUp([this] {
        QMetaObject::invokeMethod(
            &wakeContext_, [this] { takeReports(); }, Qt::QueuedConnection);
    });
}

OpenDmxDriver::~OpenDmxDriver()
{
    // No messages any more: only let go of the thread and the device.
    if (thread_ && stopOutputThread())
        link_.close();
}

void OpenDmxDriver::initOpenDmx()
{
    // A second open (the device dialog's OK on a later showing) must not leak the earlier handle.
    if (thread_)
        closeOpenDmx();
    lost_ = false;
    const OpenDmxLink::OpenResult result = link_.open();
    for (const QString& message : result.messages)
        dialogs_.message(message);
    if (!result.opened)
        return;
    // The frame last handed over goes out first: it holds the levels of the last mixer run.
    meter_.reset();
    loop_ = std::make_unique<OpenDmxOutputLoop>(link_, timer_, exchange_, timing_);
    thread_ =
        std::make_unique<OpenDmxOutputThread>(*loop_, timer_,
                                              realTime_ ? OpenDmxOutputThread::Scheduling::RealTimeIfPermitted
                                                        : OpenDmxOutputThread::Scheduling::Normal);
    announceOutput();
}

QString OpenDmxDriver::testDevice()
{
    if (outputThreadRunning())
        return lost_ ? QStringLiteral("Enttec Open DMX USB lost: looking for it again")
                     : QStringLiteral("Enttec Open DMX USB is sending");
    const OpenDmxLink::OpenResult result = link_.open();
    if (!result.opened)
        return result.messages.join(u' ');
    link_.close();
    return QStringLiteral("Enttec Open DMX USB found");
}

bool OpenDmxDriver::outputThreadRealTime() const
{
    return thread_ && thread_->realTime();
}

void OpenDmxDriver::announceOutput()
{
    if (view_)
        view_->setMonitorCaption(QStringLiteral("Output on Enttec Open DMX USB"));
}

void OpenDmxDriver::closeOpenDmx()
{
    if (!thread_)
        return;
    const bool deviceOpen = stopOutputThread();
    // Closed before any message: a message box runs the event loop, and the ticks in it must
    // find the driver closed.
    const bool closeFailed = deviceOpen && link_.close() != 0;
    takeReports();
    lost_ = false;
    // The monitor's device line shows what this device last sent; a closed device sends nothing.
    if (view_)
        view_->setDeviceOutputLine(QString());
    if (closeFailed)
        dialogs_.message(OpenDmxLink::kCloseFailed);
}

bool OpenDmxDriver::stopOutputThread()
{
    thread_->stop();
    thread_.reset();
    // The loop is the window thread's again once its thread has ended.
    const bool deviceOpen = loop_->deviceOpen();
    loop_.reset();
    return deviceOpen;
}

void OpenDmxDriver::takeFrame(const DmxFrame& frame)
{
    exchange_.staged.publish(frame);
    if (!thread_ && view_ && view_->deviceOutputOn())
        view_->setDeviceOutputLine(hexText(frame.data(), frame.size()));
}

void OpenDmxDriver::tick()
{
    takeReports();
    if (!thread_)
        return;
    meter_.sample(clock_.nowMs(), exchange_.framesSent.load(std::memory_order_relaxed));
    showSentFrame();
}

void OpenDmxDriver::showSentFrame()
{
    if (!view_ || !view_->deviceOutputOn())
        return;
    const DmxFrame& sent = exchange_.sent.takeNewest();
    const auto rate = std::int64_t(values::nearest(meter_.framesPerSecond()));
    view_->setDeviceOutputLine(values::wholeNumber(rate) + QStringLiteral(" fps: ") +
                               hexText(sent.data(), sent.size()));
}

void OpenDmxDriver::takeReports()
{
    // Taken all at once: a message box runs the event loop, which may come here again.
    for (const OpenDmxExchange::Report& report : exchange_.takeReports()) {
        switch (report.kind) {
        case OpenDmxExchange::Report::Kind::DeviceLost:
            lost_ = true;
            if (report.newFailure)
                dialogs_.message(QString::fromLatin1(report.failure));
            break;
        case OpenDmxExchange::Report::Kind::DeviceBack:
            lost_ = false;
            announceOutput();
            break;
        }
    }
}
