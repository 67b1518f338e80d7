#include "output/OpenDmxDriver.h"

#include "engine/Console.h"
#include "output/DeviceOutputView.h"
#include "output/HexText.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/FtdiDevice.h"
#include "platform/MicroTimer.h"

#include <algorithm>
#include <functional>

namespace {

const QString kCloseFailed = QStringLiteral("Close Enttec Open DMX USB Failed");

} // namespace

OpenDmxDriver::OpenDmxDriver(Console& console, FtdiDevice& device, DialogService& dialogs, Clock& clock,
                             MicroTimer& timer)
    : console_(console), device_(device), dialogs_(dialogs), clock_(clock), timer_(timer)
{
}

void OpenDmxDriver::send() { stageOpenDmx(console_.dmxOut.data() + 1); }

void OpenDmxDriver::initOpenDmx()
{
    // A second open (the device dialog's OK on a later showing) must not leak the earlier handle.
    if (openDmxOpened_)
        closeOpenDmx();
    reopenAtMs_.reset();
    openDmxOpened_ = false;
    failureReported_ = false;
    if (!configure(true))
        return;
    // The staged frame is kept as it is: it already holds the levels of the last mixer run, and
    // anything else (such as filler) could reach the wire if a tick came before the next run.
    opened();
}

void OpenDmxDriver::opened()
{
    startCode_ = 0;
    openDmxOpened_ = true;
    if (view_)
        view_->setMonitorCaption(QStringLiteral("Output on Enttec Open DMX USB"));
}

bool OpenDmxDriver::configure(bool report)
{
    if (device_.openFirst() != 0) {
        if (report)
            dialogs_.message(QStringLiteral("Failed to open Enttec Open DMX USB device!"));
        return false;
    }
    struct Step {
        std::function<int()> call;
        const char* failure;
    };
    const Step steps[] = {
        {[this] { return device_.reset(); }, "Failed To Reset Enttec Open DMX USB Device!"},
        {[this] { return device_.setBaudRate(kBaudRate); }, "Failed To Set Baud Rate!"},
        {[this] { return device_.setDataCharacteristics(8, 2, FtdiDevice::Parity::None); },
         "Failed To Set Data Characteristics!"},
        {[this] { return device_.disableFlowControl(); }, "Failed to set flow control!"},
        {[this] { return device_.clearRts(); }, "Failed to set RS485 to send!"},
        {[this] { return device_.purge(FtdiDevice::Buffer::Transmit); }, "Failed to purge TX buffer!"},
        {[this] { return device_.purge(FtdiDevice::Buffer::Receive); }, "Failed to purge RX buffer!"},
    };
    for (const Step& step : steps) {
        if (step.call() == 0)
            continue;
        if (report)
            dialogs_.message(QString::fromLatin1(step.failure));
        if (device_.close() != 0 && report)
            dialogs_.message(kCloseFailed);
        return false;
    }
    return true;
}

void OpenDmxDriver::closeOpenDmx()
{
    reopenAtMs_.reset();
    if (!openDmxOpened_)
        return;
    // Closed before any message: a message box runs the event loop, and its ticks must not write.
    openDmxOpened_ = false;
    if (device_.close() != 0)
        dialogs_.message(kCloseFailed);
}

void OpenDmxDriver::stageOpenDmx(const std::uint8_t* levels)
{
    std::copy_n(levels, kSlots, openDmxFrame_.begin());
    if (view_ && view_->deviceOutputOn())
        view_->setDeviceOutputLine(hexText(openDmxFrame_.data(), openDmxFrame_.size()));
}

void OpenDmxDriver::writeOpenDmx()
{
    if (!openDmxOpened_) {
        if (reopenAtMs_ && clock_.nowMs() >= *reopenAtMs_)
            tryReopen();
        if (!openDmxOpened_)
            return;
    }
    const char* failure = transmitFrame();
    if (!failure) {
        failureReported_ = false;
        return;
    }
    // The device is let go before the message: the message box runs the event loop, and the
    // ticks that arrive meanwhile must find the driver waiting for the device, not write again.
    deviceLost();
    // A device that opens again but still takes no frame is the same failure going on.
    if (failureReported_)
        return;
    failureReported_ = true;
    dialogs_.message(QString::fromLatin1(failure));
}

const char* OpenDmxDriver::transmitFrame()
{
    // The break starts at the latest when breakOn returns and ends no earlier than breakOff is
    // called, so the time between those two points is a lower bound of the break, however long
    // the calls themselves take; the same holds for the mark after break.
    device_.breakOn();
    waitOut(timer_.nowUs(), kBreakUs);
    device_.breakOff();
    waitOut(timer_.nowUs(), kMarkAfterBreakUs);

    // Slots sent without their start code would be read shifted by one: send nothing more.
    if (device_.write(&startCode_, 1) != 0)
        return "Write Start Code Failed!";
    if (device_.write(openDmxFrame_.data(), kSlots) != 0)
        return "Write DMX Failed!";
    return nullptr;
}

void OpenDmxDriver::waitOut(std::int64_t sinceUs, std::int64_t minimumUs)
{
    for (std::int64_t elapsed = timer_.nowUs() - sinceUs; elapsed < minimumUs;
         elapsed = timer_.nowUs() - sinceUs)
        timer_.waitUs(minimumUs - elapsed);
}

void OpenDmxDriver::deviceLost()
{
    // The handle of a removed device is dead for good: let go of it (the device is gone, so a
    // failing close says nothing new) and look for the device again.
    device_.close();
    openDmxOpened_ = false;
    reopenAtMs_ = clock_.nowMs() + kReopenIntervalMs;
}

void OpenDmxDriver::tryReopen()
{
    if (configure(false)) {
        reopenAtMs_.reset();
        opened();
    } else {
        reopenAtMs_ = clock_.nowMs() + kReopenIntervalMs;
    }
}
