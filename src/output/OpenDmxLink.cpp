#include "output/OpenDmxLink.h"

#include "platform/FtdiDevice.h"
#include "platform/MicroTimer.h"

#include <functional>

OpenDmxLink::OpenDmxLink(FtdiDevice& device, MicroTimer& timer) : device_(device), timer_(timer) {}

OpenDmxLink::OpenResult OpenDmxLink::open()
{
    OpenResult result;
    if (device_.openFirst() != 0) {
        result.messages << QStringLiteral("Failed to open Enttec Open DMX USB device!");
        return result;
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
        result.messages << QString::fromLatin1(step.failure);
        if (device_.close() != 0)
            result.messages << kCloseFailed;
        return result;
    }
    result.opened = true;
    return result;
}

const char* OpenDmxLink::sendFrame(const DmxFrame& frame, const DmxTiming& timing)
{
    const DmxTiming t = timing.limited();
    // The break starts at the latest when breakOn returns and ends no earlier than breakOff is
    // called, so the time between those two points is a lower bound of the break however long
    // the calls themselves take, and a late wake-up only makes it longer; the same holds for
    // the mark after break.
    device_.breakOn();
    waitOut(timer_.nowUs(), t.breakUs);
    device_.breakOff();
    waitOut(timer_.nowUs(), t.markAfterBreakUs);

    const std::uint8_t startCode = kStartCode;
    if (device_.write(&startCode, 1) != 0)
        return "Write Start Code Failed!";
    if (device_.write(frame.data(), kDmxSlots) != 0)
        return "Write DMX Failed!";
    return nullptr;
}

void OpenDmxLink::waitOut(std::int64_t sinceUs, std::int64_t minimumUs)
{
    for (std::int64_t elapsed = timer_.nowUs() - sinceUs; elapsed < minimumUs;
         elapsed = timer_.nowUs() - sinceUs)
        timer_.waitUs(minimumUs - elapsed);
}

int OpenDmxLink::close()
{
    return device_.close();
}
