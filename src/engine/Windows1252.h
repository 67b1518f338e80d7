#pragma once

#include <QByteArray>
#include <QString>

// Show and patch files are kept in the Windows-1252 code page so that shows move between machines.
namespace windows1252 {
QString decode(const QByteArray& bytes);
// Characters the code page cannot hold become "?".
QByteArray encode(const QString& text);
// The code of one character in the code page ("?" when it has none).
unsigned char byteOf(QChar character);
} // namespace windows1252
