// The receive side of Art-Net: whatever datagrams arrive at the console's port, from whichever
// senders, at whatever pace.
//
// Input: records of one control byte, a 16-bit little-endian length and that many datagram bytes
// (the last record takes what is left). The control byte picks the sender (low three bits), the
// time that passed since the last arrival (next three bits, in steps of 100 ms) and whether the
// event loop announces the arrival now (top bit clear) or later.
#include "engine/Console.h"
#include "output/ArtNetOutput.h"
#include "output/DmxFrame.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "support/RecordingUdpSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Art-Net reads the console's choice, universe and frame and changes none of them: one console
    // serves every input (building one costs more than the rest of a run).
    static Console console;
    console.artnetEnabled = true;
    console.artnetUniverse = 0x123;
    RecordingUdpSocket socket;
    ScriptedDialogs dialogs;
    ManualClock clock;
    ArtNetOutput artnet(console, socket, dialogs, clock);
    artnet.applyArtNetChoice();

    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t control = data[at++];
        std::size_t length = 0;
        if (at + 2 <= size)
            length = std::size_t(data[at]) | std::size_t(data[at + 1]) << 8;
        at = std::min(at + 2, size);
        length = std::min(length, size - at);
        const QByteArray datagram(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;
        socket.queue(datagram, QStringLiteral("10.0.0.%1").arg(control & 7),
                     std::uint16_t(6454 + (control & 7)));
        clock.advance(((control >> 3) & 7) * 100);
        if (!(control & 0x80))
            socket.arrive();
    }
    while (!socket.incoming.empty())
        socket.arrive();
    artnet.takeFrame(DmxFrame{});
    return 0;
}
