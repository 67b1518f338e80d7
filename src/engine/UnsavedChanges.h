#pragma once

#include <QString>
#include <functional>

class ChangeMark;
class DialogService;

// The question before something replaces unsaved work (Open, the default patch, Exit): when
// `changed` is set, asks `question` once with Yes, No and Cancel; Yes runs `save`. True when the
// replacing may go on: nothing was unsaved, No, or Yes and the save cleared the mark. False on
// Cancel, or when the save did not happen (its dialog cancelled, the disk full).
bool settleUnsavedChanges(DialogService& dialogs, const ChangeMark& changed, const QString& question,
                          const std::function<void()>& save);
