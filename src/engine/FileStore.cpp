#include "engine/FileStore.h"

#include "engine/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace file_store {

bool readText(const QString& path, QString& text, FileError& error)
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
    text = windows1252::decode(file.readAll());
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

} // namespace file_store
