#pragma once

#include "engine/EditHistory.h"
#include "patch/PatchListing.h"

#include <QObject>
#include <QString>
#include <functional>

class Console;
class DialogService;
class RollingBackups;
struct FileError;

// The soft patch as the operator works it: the listing shown in the patch window, the name and date
// labels above it, and the commands that load, save and reset the patch. It lives for the whole run
// beside the console store, so the patch window always shows the patch in force, and every change of
// the listing goes into the store's table at once.
class SoftPatch : public QObject {
    Q_OBJECT
public:
    // The date and time text written into a saved file.
    using SavedAtText = std::function<QString()>;

    SoftPatch(Console& console, DialogService& dialogs, SavedAtText savedAt = {});

    PatchListing& listing() { return listing_; }
    const PatchListing& listing() const { return listing_; }
    // The texts of the name label and the date label of the patch window.
    const QString& nameLabel() const { return nameLabel_; }
    const QString& dateLabel() const { return dateLabel_; }

    // Reads a patch file into the listing and the table. Reports a failure and returns false; a
    // file that cannot be read in full changes nothing.
    bool loadPatch(const QString& path);
    // Writes the listing under the name label's text. Reports a failure and returns false; the old
    // file then stays whole and the patch stays marked changed.
    bool savePatchFile(const QString& path);

    // Keeps the file each save replaces among these backups (not owned; none when unset).
    void setBackups(const RollingBackups* backups) { backups_ = backups; }
    // The bytes Save would write now (for recovery copies).
    QByteArray fileBytes() const;
    // Opens a recovery copy as the patch the show names patchFile, with unsaved changes.
    bool restorePatch(const QString& copy, const QString& patchFile);

    // The File menu commands.
    void defaultPatch();
    void openPatch();
    void savePatch();

    // Start-up state: the one-to-one listing and table, no date.
    void resetToOneToOne();
    // The name label shows the current patch name (when the patch window opens).
    void showPatchName();
    // An edit of one row's fader number: the listing takes the text, and rows 1..512 their table
    // entry. A change of the text is a step of the patch's edit history.
    void setFaderText(int listingRow, const QString& text);

    // Undo and redo of the patch's row edits. It keeps patchChanged in step; a load, Default Patch
    // and the start-up reset (every refill of the listing) empty it.
    EditHistory& history() { return history_; }
    void undo() { history_.undo(); }
    void redo() { history_.redo(); }

    // The local date and time of now, short date and long time.
    static QString localDateTimeText();

signals:
    void labelsChanged();
    // An undo or redo put this text back into a row (and its table entry).
    void rowRestored(int listingRow, const QString& text);

private:
    void askToSaveChanges();
    // Asked once by the commands that replace the patch: false when the operator cancelled, or a
    // save they asked for did not happen.
    bool settleUnsavedChanges();
    bool readPatch(const QString& path);
    bool failLoad(const QString& path, const FileError& error);
    void setLabels(const QString& name, const QString& date);
    void putFaderText(int listingRow, const QString& text);

    Console& console_;
    DialogService& dialogs_;
    SavedAtText savedAt_;
    PatchListing listing_;
    EditHistory history_;
    QString nameLabel_;
    QString dateLabel_;
    const RollingBackups* backups_ = nullptr;
};
