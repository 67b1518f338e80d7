#include "engine/ShowCommands.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/LocaleDateText.h"
#include "engine/RollingBackups.h"
#include "engine/ShowFile.h"
#include "engine/UnsavedChanges.h"
#include "engine/Values.h"
#include "platform/DialogService.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSaveFirst = QStringLiteral("Save changes first?");
const QString kNamePrompt = QStringLiteral("Name of Show:");
const QString kNameTitle = QStringLiteral("Show Name");
} // namespace

ShowCommands::ShowCommands(Console& console, DialogService& dialogs)
    : console_(console), dialogs_(dialogs), dateText_([] { return localeDateTimeText(QDateTime::currentDateTime()); })
{
}

void ShowCommands::setPatchLoader(std::function<void(const QString&)> loadPatch) { loadPatch_ = std::move(loadPatch); }

void ShowCommands::setDateText(std::function<QString()> dateText) { dateText_ = std::move(dateText); }

bool ShowCommands::settleUnsavedChanges()
{
    return ::settleUnsavedChanges(dialogs_, console_.showChanged, kSaveFirst, [this] { saveShow(); });
}

bool ShowCommands::loadShow(const QString& path)
{
    if (!settleUnsavedChanges())
        return false;
    return loadShowFile(path, path);
}

bool ShowCommands::restoreShow(const QString& copy, const QString& showPath)
{
    if (!loadShowFile(copy, showPath))
        return false;
    console_.showChanged = true;
    return true;
}

// Loads the file at `path` as the show at `showPath` (the same file, or a copy of it).
bool ShowCommands::loadShowFile(const QString& path, const QString& showPath)
{
    const ShowLoadResult result = ShowFile::load(console_, path, showPath);
    console_.notifyShowLoaded();
    switch (result.outcome) {
    case ShowLoadResult::Outcome::Refused:
        dialogs_.message(QStringLiteral("Can't load this show, it requires ") +
                         values::paddedForm(result.requiredChannels) +
                         QStringLiteral(" fader channels (see Menu Settings)"));
        return false;
    case ShowLoadResult::Outcome::Failed:
        dialogs_.message(QStringLiteral("Can't load show file: ") + path + QStringLiteral(" Error: ") +
                         values::paddedForm(result.error.number) + result.error.description);
        return false;
    case ShowLoadResult::Outcome::Loaded:
        break;
    }
    if (!result.extrasNotice.isEmpty())
        dialogs_.message(result.extrasNotice);
    console_.currentShow = showPath;
    ownFile_ = showPath == templateShow_ ? QString() : showPath;
    if (currentShowKept_)
        currentShowKept_(showPath);
    loadNamedPatch(showPath);
    if (showLoaded_)
        showLoaded_();
    return true;
}

void ShowCommands::loadNamedPatch(const QString& showPath)
{
    if (console_.patchFile.isEmpty() || !loadPatch_)
        return;
    const QString named = console_.patchFile;
    const QString resolved = patchPathFor(showPath, named);
    loadPatch_(resolved);
    // The patch came from where the show's name for it led; the show keeps naming it as it
    // did, so saving it again does not tie it to this folder or working directory.
    if (console_.patchFile == resolved)
        console_.patchFile = named;
}

bool ShowCommands::saveShowFile(const QString& path)
{
    // The file this save replaces joins the backups first; the save then only renames over it.
    const RollingBackups::Kept kept = backups_ ? backups_->keep(path) : RollingBackups::Kept{};
    QString reason;
    if (!ShowFile::save(console_, path, dateText_(), reason)) {
        RollingBackups::undo(kept); // the file it kept is still in place, unchanged
        dialogs_.message(QStringLiteral("Can't save show file: ") + path + QStringLiteral(" Error: ") + reason);
        return false;
    }
    if (!kept.error.isEmpty())
        dialogs_.message(QStringLiteral("The show is saved, but the version it replaced could not be kept in ") +
                         backups_->folderFor(path) + QStringLiteral(": ") + kept.error);
    return true;
}

void ShowCommands::openShow()
{
    // Asked once, before the file is chosen; a Cancel, or a save that did not happen, ends it.
    if (!settleUnsavedChanges())
        return;
    const QString path = dialogs_.openFileName(QString::fromLatin1(kFilter), QString::fromLatin1(kExtension));
    if (path.isEmpty())
        return; // cancelled: nothing is loaded
    loadShowFile(path, path);
}

void ShowCommands::saveShow()
{
    if (console_.showName.isEmpty()) {
        console_.showName = dialogs_.prompt(kNamePrompt, kNameTitle, QString());
        console_.cueTable().notifyShowTextsChanged();
    }
    // The installed demo show is copied, not written over: its name alone is proposed.
    const QString proposed = console_.currentShow.isEmpty()          ? console_.showName
                             : console_.currentShow == templateShow_ ? QFileInfo(templateShow_).fileName()
                                                                     : console_.currentShow;
    const QString path =
        dialogs_.saveFileName(QString::fromLatin1(kFilter), QString::fromLatin1(kExtension), proposed);
    if (path.isEmpty())
        return; // cancelled: nothing is written and the show stays marked as changed
    if (!saveShowFile(path))
        return;
    ownFile_ = path;
    // The file saved under a new name is where the operator's work now is: the next start (or the
    // start after a crash) opens it rather than the older file the show was loaded from.
    if (path != console_.currentShow) {
        console_.currentShow = path;
        if (currentShowKept_)
            currentShowKept_(path);
    }
}

void ShowCommands::save()
{
    if (ownFile_.isEmpty()) {
        saveShow();
        return;
    }
    saveShowFile(ownFile_);
}

void ShowCommands::nameOfShow()
{
    console_.showName = dialogs_.prompt(kNamePrompt, kNameTitle, console_.showName);
    console_.cueTable().notifyShowTextsChanged();
}

QString ShowCommands::patchPathFor(const QString& showPath, const QString& patchFile)
{
    const QFileInfo patch(patchFile);
    if (patch.isAbsolute())
        return patchFile;
    const QString folder = QFileInfo(showPath).path();
    if (folder == u".")
        return patchFile;
    const QString besideShow = QDir(folder).filePath(patchFile);
    if (QFileInfo::exists(besideShow) || !patch.exists())
        return besideShow;
    return patchFile;
}
