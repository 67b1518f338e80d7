#include "engine/RecoveryMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

namespace {

const char* const kKeys[] = {"pid",       "processStart", "showPath",  "showCopy", "showTime",
                             "patchFile", "patchPath",    "patchCopy", "patchTime"};

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODateWithMs) : QString();
}

} // namespace

QByteArray RecoveryMarker::toText() const
{
    const QString values[] = {QString::number(pid), processStart, showPath,  showCopy,
                              timeText(showTime),   patchFile,    patchPath, patchCopy,
                              timeText(patchTime)};
    QByteArray text;
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        // A path with a line break cannot be held on one line; such a value is left out.
        if (values[i].contains(u'\n'))
            continue;
        text += QByteArray(kKeys[i]) + '=' + values[i].toUtf8() + '\n';
    }
    return text;
}

bool RecoveryMarker::parse(const QByteArray& text, RecoveryMarker& marker)
{
    marker = RecoveryMarker();
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "pid")
            marker.pid = value.toLongLong();
        else if (key == "processStart")
            marker.processStart = value;
        else if (key == "showPath")
            marker.showPath = value;
        else if (key == "showCopy")
            marker.showCopy = value;
        else if (key == "showTime")
            marker.showTime = QDateTime::fromString(value, Qt::ISODateWithMs);
        else if (key == "patchFile")
            marker.patchFile = value;
        else if (key == "patchPath")
            marker.patchPath = value;
        else if (key == "patchCopy")
            marker.patchCopy = value;
        else if (key == "patchTime")
            marker.patchTime = QDateTime::fromString(value, Qt::ISODateWithMs);
    }
    // A copy's name is a plain file name in the folder, never a way out of it.
    for (QString* copy : {&marker.showCopy, &marker.patchCopy})
        if (copy->contains(u'/') || *copy == u".." || *copy == u".")
            copy->clear();
    return marker.pid > 0;
}

namespace recovery_files {

QString markerPath(const QString& folder, qint64 pid)
{
    return QDir(folder).filePath(QStringLiteral("running-%1").arg(pid));
}

QString copyName(qint64 pid, const QString& path, const QString& extension)
{
    const QString base = path.isEmpty() ? QStringLiteral("unsaved") : QFileInfo(path).completeBaseName();
    return QStringLiteral("%1-%2.%3").arg(pid).arg(base, extension);
}

QString processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = stat.readAll();
    // Field 22 (starttime); the fields after the command's closing parenthesis begin at field 3.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

bool running(const RecoveryMarker& marker)
{
    if (marker.pid <= 0)
        return false;
    if (::kill(pid_t(marker.pid), 0) != 0 && errno == ESRCH)
        return false;
    // The id is in use: by the same process only if it started at the same moment.
    const QString start = processStart(marker.pid);
    return marker.processStart.isEmpty() || start.isEmpty() || start == marker.processStart;
}

QList<RecoveryMarker> deadSessions(const QString& folder)
{
    QList<RecoveryMarker> dead;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("running-*")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        RecoveryMarker marker;
        if (!RecoveryMarker::parse(file.read(64 * 1024), marker) || running(marker))
            continue;
        marker.markerPath = file.fileName();
        dead << marker;
    }
    return dead;
}

} // namespace recovery_files
