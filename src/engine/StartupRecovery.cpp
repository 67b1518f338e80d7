/*
 * Runs start-up recovery in three calls that must come in order. findLeftovers collects the
 * markers of dead sessions before this console writes its own. offer asks about each one, restores
 * shows through the restoreShow hook, and stores a Decision per marker. finish, called once the
 * console's show is loaded, restores the chosen patches, moves every copy into the rolling
 * backups, and deletes a marker only after everything it names has been moved.
 */
#include "engine/StartupRecovery.h"

#include "engine/RollingBackups.h"
#include "platform/DialogService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// When the copied changes were made: the marker's time, else the copy's own.
QDateTime copyTime(const QString& copy, const QDateTime& noted)
{
    // An invalid marker time falls back to the copy file's modification time.
    return noted.isValid() ? noted : QFileInfo(copy).lastModified();
}

// A copy is worth offering when its file is gone or older than the changes it holds.
bool newerThan(const QString& copy, const QDateTime& time, const QString& original)
{
    if (copy.isEmpty() || !QFileInfo::exists(copy))
        return false;
    const QFileInfo file(original);
    // Offered when the show was never saved (no path), its file is gone, or the copy is strictly
    // newer; a copy that is as old as its file, or older, is only kept in the backups.
    return original.isEmpty() || !file.exists() || time > file.lastModified();
}

} // namespace

StartupRecovery::StartupRecovery(QString folder, const RollingBackups& backups, DialogService& dialogs,
                                 Hooks hooks)
    : folder_(std::move(folder)), backups_(backups), dialogs_(dialogs), hooks_(std::move(hooks))
{
}

void StartupRecovery::findLeftovers()
{
    leftovers_ = recovery_files::deadSessions(folder_);
}

QString StartupRecovery::question(const QString& name, const QDateTime& time)
{
    return QStringLiteral("Lanternworks did not close properly. Restore the changes to %1 made at %2?")
        .arg(name, QLocale::system().toString(time, QLocale::ShortFormat));
}

bool StartupRecovery::keepInBackups(const QString& copy, const QString& forPath, const QDateTime& time)
{
    // Nothing to move counts as kept, so a marker whose copies are already gone can still be
    // removed.
    if (copy.isEmpty() || !QFileInfo::exists(copy))
        return true;
    QString error;
    // A non-empty result is the place the copy was moved to; a copy with no file to belong to is
    // filed under its own name.
    if (!backups_.keepRecovered(copy, forPath.isEmpty() ? copy : forPath, time, error).isEmpty())
        return true;
    dialogs_.message(
        QStringLiteral("The recovery copy %1 stays where it is: it could not be moved to the backups (%2)")
            .arg(copy, error));
    return false;
}

bool StartupRecovery::offer()
{
    const QDir folder(folder_);
    bool restored = false;
    // Leftovers are taken out, so a second offer() asks nothing.
    for (const RecoveryMarker& m : std::exchange(leftovers_, {})) {
        Decision d{m};
        d.showCopy = m.showCopy.isEmpty() ? QString() : folder.filePath(m.showCopy);
        d.patchCopy = m.patchCopy.isEmpty() ? QString() : folder.filePath(m.patchCopy);
        d.showTime = copyTime(d.showCopy, m.showTime);
        d.patchTime = copyTime(d.patchCopy, m.patchTime);
        const bool offerShow = newerThan(d.showCopy, d.showTime, m.showPath);
        const bool offerPatch = newerThan(d.patchCopy, d.patchTime, m.patchPath);
        if (offerShow || offerPatch) {
            const QString name = QFileInfo(offerShow ? m.showPath : m.patchPath).fileName();
            // With both copies offered, the question gives the later of the two times.
            const QDateTime time = offerShow && offerPatch ? std::max(d.showTime, d.patchTime)
                                   : offerShow             ? d.showTime
                                                           : d.patchTime;
            if (dialogs_.askYesNo(
                    question(name.isEmpty() ? QStringLiteral("the unsaved show") : name, time))) {
                if (offerShow && hooks_.restoreShow)
                    restored = hooks_.restoreShow(d.showCopy, m.showPath) || restored;
                // The patch is only noted here; finish() restores it once the show, which would
                // replace it, is in place.
                d.restorePatch = offerPatch;
            }
        }
        decided_.push_back(std::move(d));
    }
    return restored;
}

void StartupRecovery::finish()
{
    for (const Decision& d : std::exchange(decided_, {})) {
        // The patch comes back after the show, whose own patch it replaces.
        if (d.restorePatch && hooks_.restorePatch)
            hooks_.restorePatch(d.patchCopy, d.marker.patchFile);
        // Restored or not, the copies are kept with the backups of their files; the marker goes
        // once nothing it names is left here.
        const RecoveryMarker& m = d.marker;
        // Because of &&, the patch copy is not moved when the show copy could not be, and the
        // marker then stays for the next start.
        const bool kept =
            keepInBackups(d.showCopy, m.showPath, d.showTime) &&
            keepInBackups(d.patchCopy, m.patchPath.isEmpty() ? m.patchFile : m.patchPath, d.patchTime);
        if (kept)
            QFile::remove(m.markerPath);
    }
}
