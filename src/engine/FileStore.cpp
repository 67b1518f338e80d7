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
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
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

QString saveRecoveryCopy(const QString& path, const QString& extension, const QByteArray& bytes)
{
    const QFileInfo original(path.isEmpty() ? QStringLiteral("unsaved.") + extension : path);
    const QString name = path.isEmpty() ? original.fileName()
                                        : original.completeBaseName() + QStringLiteral("-unsaved.") + extension;
    for (const QString& folder : {original.absolutePath(), QDir::homePath()}) {
        const QString copy = QDir(folder).filePath(name);
        QString reason;
        if (saveAtomically(copy, bytes, reason))
            return copy;
    }
    return QString();
}

} // namespace file_store
