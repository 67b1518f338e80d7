#pragma once

#include "engine/FileError.h"

#include <QByteArray>
#include <QString>

// Whole-file reads and safe writes for show and patch files.
namespace file_store {

// Show and patch files are a few megabytes at the most; anything larger is not one, and reading it
// would only take the machine's memory.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// The file's bytes; error 53 when it is missing, 75 when it cannot be read, 7 when it holds more
// than kMaxFileBytes (nothing beyond that is read, so a device or a pipe is safe too).
bool readBytes(const QString& path, QByteArray& bytes, FileError& error);
// The same, decoded as Windows-1252 text.
bool readText(const QString& path, QString& text, FileError& error);

// Writes a temporary file beside the target and renames it over, so a failed save leaves the old
// file whole. On failure, `reason` says why in words for the operator.
bool saveAtomically(const QString& path, const QByteArray& bytes, QString& reason);

} // namespace file_store
