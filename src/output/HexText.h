#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Bytes as the console shows them to the operator: each byte in uppercase hexadecimal without
// leading zeros, followed by one blank ("7E 6 1 0 0 E7 ").
QString hexText(const std::uint8_t* bytes, std::size_t count);
QString hexText(const QByteArray& bytes);
