#include "platform/gui/QtDialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QWidget* owner() { return QApplication::activeWindow(); }
} // namespace

void QtDialogService::message(const QString& text)
{
    QMessageBox::information(owner(), kAppTitle, text, QMessageBox::Ok);
}

bool QtDialogService::askYesNo(const QString& text)
{
    return QMessageBox::question(owner(), kAppTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

DialogService::Answer QtDialogService::askYesNoCancel(const QString& text)
{
    switch (QMessageBox::question(owner(), kAppTitle, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString QtDialogService::prompt(const QString& text, const QString& title, const QString& proposed)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(owner(), title, text, QLineEdit::Normal, proposed, &ok);
    return ok ? answer : QString();
}

QString QtDialogService::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << (parts[i].contains(u'(') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return out.join(";;");
}

QString QtDialogService::openFileName(const QString& filter, const QString& defaultExtension)
{
    QFileDialog dialog(owner(), QString(), QString(), qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A typed name without an extension gets the default one ("show" opens "show.shw").
    dialog.setDefaultSuffix(defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

bool QtDialogService::replaceIsDefault(const QString& chosen, const QString& proposed)
{
    if (proposed.isEmpty())
        return false;
    const QFileInfo own(proposed);
    return own.exists() && own.canonicalFilePath() == QFileInfo(chosen).canonicalFilePath();
}

QString QtDialogService::replaceQuestion(const QString& chosen)
{
    return QFileInfo(chosen).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?");
}

QString QtDialogService::saveFileName(const QString& filter, const QString& defaultExtension,
                                      const QString& proposedName)
{
    QFileDialog dialog(owner(), QString(), proposedName, qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultExtension);
    // The dialog's own question always offers No first; this one offers Yes for the file the
    // dialog proposed, which saving over is what the operator came to do.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString chosen = dialog.selectedFiles().first();
        if (!QFileInfo::exists(chosen))
            return chosen;
        const QMessageBox::StandardButton first =
            replaceIsDefault(chosen, proposedName) ? QMessageBox::Yes : QMessageBox::No;
        if (QMessageBox::question(&dialog, kAppTitle, replaceQuestion(chosen),
                                  QMessageBox::Yes | QMessageBox::No, first) == QMessageBox::Yes)
            return chosen;
        // No: the dialog comes back to choose another name.
    }
}
