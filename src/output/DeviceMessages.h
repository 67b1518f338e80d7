#pragma once

#include "platform/DialogService.h"

#include <QSet>
#include <QString>
#include <functional>

// The dialog service the output drivers speak through. It passes everything on, and keeps the
// texts of the messages said; while `quiet` answers true (the console rebuilding its windows for a
// new channel count, which closes and opens the device again), a message already said is not said
// a second time. Device trouble at start-up is thus said once, not once per rebuild.
class DeviceMessages : public DialogService {
public:
    explicit DeviceMessages(DialogService& dialogs) : dialogs_(dialogs) {}

    void setQuiet(std::function<bool()> quiet) { quiet_ = std::move(quiet); }

    // What the operator can do about an interface that is not there.
    static inline const QString kChooseAnother =
        QStringLiteral("Choose Settings > Device to pick another interface, or None to work without one.");

    void message(const QString& text) override
    {
        const bool saidBefore = said_.contains(text);
        said_.insert(text);
        if (saidBefore && quiet_ && quiet_())
            return;
        dialogs_.message(notThere(text) ? text + QLatin1Char('\n') + kChooseAnother : text);
    }
    bool askYesNo(const QString& text) override { return dialogs_.askYesNo(text); }
    Answer askYesNoCancel(const QString& text) override { return dialogs_.askYesNoCancel(text); }
    QString prompt(const QString& text, const QString& title, const QString& proposed) override
    {
        return dialogs_.prompt(text, title, proposed);
    }
    QString openFileName(const QString& filter, const QString& defaultExtension) override
    {
        return dialogs_.openFileName(filter, defaultExtension);
    }
    QString saveFileName(const QString& filter, const QString& defaultExtension, const QString& proposedName) override
    {
        return dialogs_.saveFileName(filter, defaultExtension, proposedName);
    }

private:
    // The drivers' words for a device that could not be opened (the Open DMX USB and the DMX USB
    // Pro); trouble with a device that is there, and the OLA daemon's own advice, pass unchanged.
    static bool notThere(const QString& text)
    {
        return text == u"Failed to open Enttec Open DMX USB device!" ||
               text.startsWith(u"Failed to open USB DMX Pro on comm port: ");
    }

    DialogService& dialogs_;
    std::function<bool()> quiet_;
    QSet<QString> said_;
};
