#include "output/HexText.h"

#include <algorithm>

QString hexText(QByteArrayView bytes)
{
    const auto count = std::size_t(bytes.size());
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString text(qsizetype(count * 3), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = std::uint8_t(bytes[qsizetype(i)]);
        if (byte >= 0x10)
            *out++ = QChar(kDigits[byte >> 4]);
        *out++ = QChar(kDigits[byte & 0x0F]);
        *out++ = QLatin1Char(' ');
    }
    text.truncate(qsizetype(out - text.constData()));
    return text;
}

QString hexText(QByteArrayView bytes, qsizetype maxBytes)
{
    if (bytes.size() <= maxBytes)
        return hexText(bytes);
    return hexText(bytes.first(std::max<qsizetype>(maxBytes, 0))) + QStringLiteral("...");
}
