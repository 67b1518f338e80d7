#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

// The file a fuzz target hands to a loader that reads from a path: one per process, in memory
// where the system offers it (/dev/shm), removed when the process ends.
inline QString scratchFile(const QString& suffix)
{
    static const QString path = [&] {
        const QString dir =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        return dir + QStringLiteral("/lanternworks-fuzz-%1%2").arg(::getpid()).arg(suffix);
    }();
    static const bool cleanup = [] {
        std::atexit([] { QFile::remove(path); });
        return true;
    }();
    (void)cleanup;
    return path;
}

inline QString writeScratch(const QString& suffix, const std::uint8_t* data, std::size_t size)
{
    const QString path = scratchFile(suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}
