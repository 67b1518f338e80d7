#pragma once

#include <QString>
#include <functional>

class Console;
class DialogService;
class RollingBackups;

// The show commands of the File and Settings menus (Open Show, Save Show, Name of Show) and the
// show load and save with their questions and messages. The patch file a show names is loaded
// through a hook, as the patch module lives above the engine.
class ShowCommands {
public:
    static constexpr const char* kFilter = "Show Files (*.shw)|*.shw|All Files (*.*)|*.*";
    static constexpr const char* kExtension = "shw";

    ShowCommands(Console& console, DialogService& dialogs);

    // Called with the patch file's path after a show that names one has loaded.
    void setPatchLoader(std::function<void(const QString& path)> loadPatch);
    // Called after a show (and the patch it names) has loaded, for those who show the console
    // elsewhere (motorised faders, tablets) and must send it all again.
    void setShowLoadedHook(std::function<void()> hook) { showLoaded_ = std::move(hook); }
    // A show opened from this file (the installed demo show, which its user cannot write) is a
    // template: Save asks for a name as it does for a new show.
    void setTemplateShow(const QString& path) { templateShow_ = path; }
    // Called with the show's path each time a show becomes the current show (loaded, or saved under
    // a new name), so that the path is kept at once (a console that dies later still starts with it).
    void setCurrentShowHook(std::function<void(const QString& path)> hook) { currentShowKept_ = std::move(hook); }
    // The date and time text stamped into a saved show (the user's locale and the current time
    // unless replaced, e.g. by a test).
    void setDateText(std::function<QString()> dateText);

    // Keeps the file each save replaces among these backups (not owned; none when unset).
    void setBackups(const RollingBackups* backups) { backups_ = backups; }

    // With unsaved changes, asks "Save changes first?" with Yes, No and Cancel; Yes saves. False
    // when the operator cancelled, or a save they asked for did not happen (its dialog cancelled,
    // the disk full): whatever would replace the show must then not go on.
    bool settleUnsavedChanges();
    // Offers to save a changed show (once), then loads the show; failures are reported in a
    // message box. True when the show was loaded.
    bool loadShow(const QString& path);
    // Opens a recovery copy as the show at showPath with unsaved changes: a Save writes it under
    // the show's own name. The patch the show names loads as for the show itself.
    bool restoreShow(const QString& copy, const QString& showPath);
    // Writes the show; a failure is reported naming the file and the reason, and the show stays
    // marked as changed. True when the file was written.
    bool saveShowFile(const QString& path);

    void openShow();
    // Save Show As: names the show if it has no name, then lets the operator choose the file.
    void saveShow();
    // Save: writes the show to its own file (the one it was loaded from or last saved as) without
    // a dialog; a show that has no file yet is saved as Save Show As does.
    void save();
    // The file Save writes to; empty for a show that has none yet.
    const QString& ownFile() const { return ownFile_; }
    void nameOfShow();

    // The path a show's patch file name stands for: a relative name is looked for in the show's
    // folder first, then in the working folder.
    static QString patchPathFor(const QString& showPath, const QString& patchFile);

private:
    bool loadShowFile(const QString& path, const QString& showPath);
    void loadNamedPatch(const QString& showPath);

    Console& console_;
    DialogService& dialogs_;
    std::function<void(const QString&)> loadPatch_;
    std::function<void()> showLoaded_;
    std::function<void(const QString&)> currentShowKept_;
    std::function<QString()> dateText_;
    const RollingBackups* backups_ = nullptr;
    QString ownFile_;
    QString templateShow_;
};
