#include "engine/Windows1252.h"

#include <array>

namespace windows1252 {

namespace {
// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined (read as the C1 control).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString decode(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char16_t mapped = (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : 0;
        *out++ = QChar(mapped ? mapped : char16_t(b));
    }
    return text;
}

unsigned char byteOf(QChar character)
{
    const char16_t u = character.unicode();
    // Latin-1 is the code page outside 0x80..0x9F; an undefined byte of that block read in as
    // its control character is written back unchanged.
    if (u <= 0xFF)
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[std::size_t(i)] == u)
            return static_cast<unsigned char>(0x80 + i);
    return '?';
}

QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(char(byteOf(c)));
    return bytes;
}

} // namespace windows1252
