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

// The hex group of every byte value: its one or two digits, then the group's length with its blank.
struct HexGroups {
    std::array<std::array<char16_t, 3>, 256> text{};
    HexGroups()
    {
        const char* digits = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            auto& g = text[std::size_t(b)];
            if (b < 16) {
                g = {char16_t(digits[b]), u' ', 2};
            } else {
                g = {char16_t(digits[b >> 4]), char16_t(digits[b & 15]), 3};
            }
        }
    }
};

const HexGroups& hexGroups()
{
    static const HexGroups groups;
    return groups;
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

QString hexText(QByteArrayView bytes)
{
    const HexGroups& groups = hexGroups();
    QString out(bytes.size() * 3, Qt::Uninitialized);
    QChar* p = out.data();
    QChar* const begin = p;
    for (char c : bytes) {
        const auto& g = groups.text[std::uint8_t(c)];
        p[0] = QChar(g[0]);
        p[1] = QChar(g[1]);
        p[2] = QChar(u' ');
        p += g[2];
    }
    out.truncate(int(p - begin));
    return out;
}

} // namespace usbpro
