#include "platform/gui/LocalHelpViewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

bool LocalHelpViewer::open(const QString& /*topic*/)
{
    // The desktop viewer opens a help file as a whole; it cannot jump to a topic inside it.
    const QStringList folders{QDir::currentPath(), QCoreApplication::applicationDirPath()};
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(kHelpFile));
        if (file.isFile())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
    }
    return false;
}

void LocalHelpViewer::closeAll()
{
    // An external viewer is its own program; there is nothing of ours left open to close.
}
