#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>

// Bytes as the console shows them to the operator: each byte in uppercase hexadecimal without
// leading zeros, followed by one blank ("7E 6 1 0 0 E7 "). Both USB drivers and the device
// dialog show their bytes this way.
QString hexText(QByteArrayView bytes);
// The same for bytes that came from outside: at most `maxBytes` of them are shown, and "..."
// marks that more followed.
QString hexText(QByteArrayView bytes, qsizetype maxBytes);
inline QString hexText(const std::uint8_t* bytes, std::size_t count)
{
    return hexText(QByteArrayView(bytes, qsizetype(count)));
}
