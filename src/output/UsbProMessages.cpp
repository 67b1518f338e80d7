#include "output/UsbProMessages.h"

#include <array>
#include <cstring>

namespace usbpro {

namespace {

void putHeader(char* out, std::uint8_t label, int length)
{
    out[0] = char(kStartDelimiter);
    out[1] = char(label);
    out[2] = char(length & 0xFF);
    out[3] = char((length >> 8) & 0xFF);
}

} // namespace

QByteArray message(std::uint8_t label, QByteArrayView data)
{
    const int length = int(data.size());
    QByteArray out(4 + length + 1, Qt::Uninitialized);
    putHeader(out.data(), label, length);
    if (length > 0)
        std::memcpy(out.data() + 4, data.data(), std::size_t(length));
    out[4 + length] = char(kEndDelimiter);
    return out;
}

QByteArray startPacket() { return message(kLabelSendDmx, QByteArrayView("\0", 1)); }

void buildDmxFrame(const std::uint8_t* slots512, QByteArray& out)
{
    out.resize(kDmxMessageSize);
    char* p = out.data();
    putHeader(p, kLabelSendDmx, kSlots + 1);
    p[4] = 0; // start code
    std::memcpy(p + 5, slots512, kSlots);
    p[kDmxMessageSize - 1] = char(kEndDelimiter);
}

QByteArray dmxFrame(const std::uint8_t* slots512)
{
    QByteArray out;
    buildDmxFrame(slots512, out);
    return out;
}

QByteArray serialNumberRequest() { return message(kLabelSerialNumber, QByteArrayView("\0", 1)); }

} // namespace usbpro
