#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The running-marker of one console process in the recovery folder, "running-<pid>": it names the
// process (its id and the start time the kernel gives it, so a reused id is not taken for it) and
// the recovery copies the process keeps, with the show and patch each belongs to. It is written
// when the console starts and again after every copy; a normal exit removes it with the copies.
struct RecoveryMarker {
    qint64 pid = 0;
    QString processStart;
    QString showPath;   // the show the copy belongs to (as currentShow names it)
    QString showCopy;   // file name of the show's copy in the folder; empty: none
    QDateTime showTime; // when the copied changes were made
    QString patchFile;  // the patch as the show names it
    QString patchPath;  // the patch file that name stands for
    QString patchCopy;
    QDateTime patchTime;
    QString markerPath; // where it was read from

    QByteArray toText() const;
    static bool parse(const QByteArray& text, RecoveryMarker& marker);
};

namespace recovery_files {

QString markerPath(const QString& folder, qint64 pid);
// "<pid>-<name>.<ext>": the copy of the file at `path` kept by process `pid`.
QString copyName(qint64 pid, const QString& path, const QString& extension);
// The kernel's start time of a process ("" when it does not run).
QString processStart(qint64 pid);
// True while the process the marker names runs.
bool running(const RecoveryMarker& marker);
// Markers in the folder of processes that no longer run.
QList<RecoveryMarker> deadSessions(const QString& folder);

} // namespace recovery_files
