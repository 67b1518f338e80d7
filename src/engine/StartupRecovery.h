#pragma once

#include "engine/RecoveryMarker.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class DialogService;
class RollingBackups;

// At start-up: what consoles that did not close properly (killed, crashed, the power gone) left in
// the recovery folder. For each, when its copy is newer than the file it belongs to, the operator
// is asked whether to restore the changes; Yes opens them as unsaved changes of that show (and
// patch), No keeps the copies in the backups folder. Either way the copies end up there and the
// dead console's marker goes; nothing is deleted. A copy no newer than its file goes to the
// backups without a question.
class StartupRecovery {
public:
    struct Hooks {
        // Opens the copy as the show at showPath, marked unsaved. False when it could not be read.
        std::function<bool(const QString& copy, const QString& showPath)> restoreShow;
        // Opens the copy as the patch the show names patchFile, marked unsaved.
        std::function<bool(const QString& copy, const QString& patchFile)> restorePatch;
    };

    StartupRecovery(QString folder, const RollingBackups& backups, DialogService& dialogs, Hooks hooks);

    // Reads the markers of consoles no longer running (before this console writes its own).
    void findLeftovers();
    bool hasLeftovers() const { return !leftovers_.isEmpty(); }
    // Asks about each leftover and restores the shows the operator wants back. True when a show
    // was restored: it is then the console's show, and the last show must not be loaded over it.
    bool offer();
    // Once the console's show is in place: restores the patches the operator wants back and keeps
    // every copy in the backups.
    void finish();

    // "Lanternworks did not close properly. Restore the changes to <name> made at <time>?"
    static QString question(const QString& name, const QDateTime& time);

private:
    bool keepInBackups(const QString& copy, const QString& forPath, const QDateTime& time);

    QString folder_;
    const RollingBackups& backups_;
    DialogService& dialogs_;
    Hooks hooks_;
    struct Decision {
        RecoveryMarker marker;
        QString showCopy, patchCopy;
        QDateTime showTime, patchTime;
        bool restorePatch = false;
    };

    QList<RecoveryMarker> leftovers_;
    QList<Decision> decided_;
};
