#pragma once

#include <QString>
#include <functional>

class Console;
class DialogService;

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
    // The date and time text stamped into a saved show (the user's locale and the current time
    // unless replaced, e.g. by a test).
    void setDateText(std::function<QString()> dateText);

    // Offers to save a changed show, then loads the show; failures are reported in a message box.
    // True when the show was loaded.
    bool loadShow(const QString& path);
    // Writes the show; a failure is reported naming the file and the reason, and the show stays
    // marked as changed. True when the file was written.
    bool saveShowFile(const QString& path);

    void openShow();
    void saveShow();
    void nameOfShow();

    // When the console must end without asking (a termination signal), unsaved changes are kept in
    // a copy beside the current show, "<name>-unsaved.shw" ("unsaved.shw" when there is none; in
    // the home folder if that folder cannot be written). The show file itself is left as the operator last saved it. Returns the copy's
    // path, or an empty text when nothing could be written.
    QString saveRecoveryCopy();

    // The path a show's patch file name stands for: a relative name is looked for in the show's
    // folder first, then in the working folder.
    static QString patchPathFor(const QString& showPath, const QString& patchFile);

private:
    bool offerToSave();

    Console& console_;
    DialogService& dialogs_;
    std::function<void(const QString&)> loadPatch_;
    std::function<void()> showLoaded_;
    std::function<QString()> dateText_;
};
