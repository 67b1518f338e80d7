#include "engine/FileStore.h"

#include "engine/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace file_store {

bool readBytes(const QString& path, QByteArray& bytes, FileError& error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        error = FileError::fileNotFound();
        return false;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        error = FileError::accessError();
        return false;
    }
    // A file is refused by its size before anything is read; a device or a pipe reports no size, so
    // the reading itself stops too once it has passed the limit.
    if (info.size() > kMaxFileBytes) {
        error = FileError::outOfMemory();
        return false;
    }
    bytes.clear();
    bytes.reserve(qsizetype(info.size())); // held once at its size, never regrown on the way
    for (;;) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > kMaxFileBytes)
            break;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = FileError::outOfMemory();
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        error = FileError::accessError();
        return false;
    }
    return true;
}

bool readText(const QString& path, QString& text, FileError& error)
{
    QByteArray bytes;
    if (!readBytes(path, bytes, error))
        return false;
    text = windows1252::decode(bytes);
    return true;
}

bool saveAtomically(const QString& path, const QByteArray& bytes, QString& reason)
{
    QSaveFile file(path);
    // Unbuffered, and flushed before the commit: a write that fails (a full disk) must be seen
    // here. QSaveFile's commit does not notice a failure of its own final flush, and would rename
    // a cut-off file over the show.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    // A write cut short (the disk filled up) is tried again for the rest, which then fails with
    // the reason the operator is told.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != bytes.size() || !file.flush()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

} // namespace file_store
