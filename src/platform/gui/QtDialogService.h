#pragma once

#include "platform/DialogService.h"

class QWidget;

// Modal Qt dialogs. Message boxes are titled "Lanternworks"; they do not stop timers, since Qt
// keeps delivering timer events while a modal dialog runs.
class QtDialogService : public DialogService {
public:
    void message(const QString& text) override;
    bool askYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    QString prompt(const QString& text, const QString& title, const QString& proposed) override;
    QString openFileName(const QString& filter, const QString& defaultExtension) override;
    QString saveFileName(const QString& filter, const QString& defaultExtension,
                         const QString& proposedName) override;

    // Turns "Show files (*.shw)|*.shw|All files|*.*" into Qt's ";;" form.
    static QString qtFilter(const QString& filter);
    // Whether replacing the chosen file is the answer the question offers first: so for the file
    // that was proposed (the one the show or patch came from), not for any other file that
    // happens to bear the name.
    static bool replaceIsDefault(const QString& chosen, const QString& proposed);
    // "show.shw already exists. Do you want to replace it?"
    static QString replaceQuestion(const QString& chosen);
};
