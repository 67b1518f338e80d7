#pragma once

#include <QDateTime>
#include <QString>

// Keeps the versions of a file that saves replace: before a save, the file on disk is kept as
// "<name>_<yyyy-MM-dd_HH-mm-ss>.<ext>" (the time it was written) in <root>/<name>/, and only the
// newest `count` such versions stay. Files of other names in that folder (recovered copies) are
// never removed.
class RollingBackups {
public:
    static constexpr int kDefaultCount = 10;

    RollingBackups(QString root, int count);

    int count() const { return count_; }
    // The folder that keeps the versions of the file at `path`.
    QString folderFor(const QString& path) const;

    // A version kept just before a save; undone when the save failed, as the file it keeps is
    // then still in place.
    struct Kept {
        QString path;  // empty: nothing kept (no file yet, or backups are off)
        QString error; // why the version could not be kept
    };
    // Keeps the file now at `path` as its newest version and drops the oldest beyond the count.
    Kept keep(const QString& path) const;
    static void undo(const Kept& kept);

    // Moves `file` into the folder of `forPath` as "<name>_recovered_<time>.<ext>", where rotation
    // never takes it. The new path, or an empty text with `error` set.
    QString keepRecovered(const QString& file, const QString& forPath, const QDateTime& time,
                          QString& error) const;

private:
    void prune(const QString& folder, const QString& baseName, const QString& suffix) const;

    QString root_;
    int count_;
};
