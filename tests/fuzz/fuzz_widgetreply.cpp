// What a DMX USB Pro (or anything on its port) sends: decoded as one received text, and as a stream
// arriving in pieces through the capped reply buffer into the driver.
#include "engine/Console.h"
#include "output/UsbProDriver.h"
#include "output/WidgetReply.h"
#include "output/WidgetReplyBuffer.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/ScriptedDialogs.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView all(data, qsizetype(size));
    parseWidgetReply(all);
    if (size == 0)
        return 0;

    // The driver only reads the console's port number: one console serves every input (building
    // one costs more than the rest of a run).
    static Console console;
    FakeSerialBus bus;
    FakeSerialPort port(bus), probe(bus);
    RecordingDeviceOutputView monitor;
    ScriptedDialogs dialogs;
    ManualClock clock;
    UsbProDriver driver(console, port, probe, monitor, dialogs, clock);

    // The first byte sets the size of the pieces; the stream is sent several times over so that
    // the buffer passes its capacity and has to find the next start delimiter.
    const qsizetype piece = data[0] % 97 + 1;
    const QByteArrayView stream = all.sliced(1);
    WidgetReplyBuffer buffer;
    for (int round = 0; round < 4; ++round) {
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            buffer.append(stream.sliced(at, std::min(piece, stream.size() - at)));
            if (buffer.bytes().size() > WidgetReplyBuffer::kCapacity)
                __builtin_trap();
        }
        driver.parseWidgetReply(buffer.bytes());
    }
    driver.parseWidgetReply(buffer.take());
    return 0;
}
