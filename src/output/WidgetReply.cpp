#include "output/WidgetReply.h"

#include "output/HexText.h"

#include "output/UsbProMessages.h"

namespace {

constexpr int kShortest = 4;   // anything of 3 bytes or fewer is no message
constexpr int kLongest = 600;  // a reply longer than this is not one of the widget's
constexpr int kParameterCount = 5;
// What the dialog and the messages show of the received bytes: a whole reply, not a flood.
constexpr qsizetype kShownBytes = kLongest;

// The message starting at received[0] (a start delimiter): up to the end delimiter that its
// length field points to, or, when none stands there, up to the first end delimiter. A data
// byte that happens to be 0xE7 (a serial number may hold one) then does not cut the message.
QByteArrayView isolated(QByteArrayView text)
{
    if (text.size() >= 4) {
        const int length = std::uint8_t(text[2]) | (std::uint8_t(text[3]) << 8);
        const qsizetype end = 4 + qsizetype(length);
        if (end < text.size() && std::uint8_t(text[end]) == usbpro::kEndDelimiter)
            return text.first(end + 1);
    }
    const qsizetype end = text.indexOf(char(usbpro::kEndDelimiter), 1);
    return end < 0 ? text : text.first(end + 1);
}

QString twoDigitHex(QByteArrayView text, qsizetype index)
{
    // A byte missing from a short reply gives a single "0".
    if (index >= text.size())
        return QStringLiteral("0");
    return QStringLiteral("%1").arg(std::uint8_t(text[index]), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

WidgetReply parseWidgetReply(QByteArrayView received)
{
    WidgetReply reply;
    reply.infoText = hexText(received, kShownBytes);

    QByteArrayView text = received;
    const qsizetype start = text.indexOf(char(usbpro::kStartDelimiter));
    if (start >= 0)
        text = isolated(text.sliced(start));

    if (text.size() < kShortest) {
        reply.code = -1;
        return reply;
    }
    if (std::uint8_t(text[0]) != usbpro::kStartDelimiter) {
        reply.message = QStringLiteral("Bad data received from widget, not start of message: ") +
                        hexText(text, kShownBytes);
        reply.code = -2;
        return reply;
    }
    if (text.size() > kLongest) {
        reply.code = -3;
        return reply;
    }

    reply.code = std::uint8_t(text[1]);
    if (reply.code == usbpro::kLabelParameters) {
        reply.parameters = text.sliced(4).first(qMin<qsizetype>(kParameterCount, text.size() - 4)).toByteArray();
        if (reply.parameters.size() < kParameterCount) {
            reply.message = QStringLiteral("Widget parameters reply too short: ") + hexText(text);
            return reply;
        }
        reply.resultText = QStringLiteral("Firmware: %1.%2")
                               .arg(std::uint8_t(reply.parameters[1]))
                               .arg(std::uint8_t(reply.parameters[0]));
    } else if (reply.code == usbpro::kLabelSerialNumber) {
        const QString serial = twoDigitHex(text, 7) + twoDigitHex(text, 6) + twoDigitHex(text, 5) +
                               twoDigitHex(text, 4);
        reply.serialNumber = serial;
        reply.resultText = QStringLiteral("serial number:  ") + serial;
    }
    return reply;
}
