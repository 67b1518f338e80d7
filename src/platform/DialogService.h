#pragma once

#include <QString>

// Every modal question the console asks the operator. Message boxes carry the application's title.
class DialogService {
public:
    virtual ~DialogService() = default;

    // A message box with an OK button.
    virtual void message(const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // A question with Yes, No and Cancel (closing the box answers Cancel).
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(const QString& text) = 0;
    // An input box; an empty text when cancelled.
    virtual QString prompt(const QString& text, const QString& title, const QString& proposed) = 0;
    // File dialogs: filter is "description|pattern|description|pattern"; an empty text when cancelled.
    virtual QString openFileName(const QString& filter, const QString& defaultExtension) = 0;
    virtual QString saveFileName(const QString& filter, const QString& defaultExtension,
                                 const QString& proposedName) = 0;
};

// The title of every message box.
inline constexpr const char* kAppTitle = "Lanternworks";
