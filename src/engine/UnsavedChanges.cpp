#include "engine/UnsavedChanges.h"

#include "engine/ChangeMark.h"
#include "platform/DialogService.h"

bool settleUnsavedChanges(DialogService& dialogs, const ChangeMark& changed, const QString& question,
                          const std::function<void()>& save)
{
    if (!changed)
        return true;
    switch (dialogs.askYesNoCancel(question)) {
    case DialogService::Answer::Yes:
        if (save)
            save();
        return !changed;
    case DialogService::Answer::No:
        return true;
    case DialogService::Answer::Cancel:
        break;
    }
    return false;
}
