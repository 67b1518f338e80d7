#include "engine/DemoShow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace demo_show {

QString installedPath()
{
    const QString relative = QStringLiteral("lanternworks/examples/default.shw");
    const QFileInfo ownPrefix(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/") + relative));
    if (ownPrefix.isFile())
        return ownPrefix.canonicalFilePath();
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
}

} // namespace demo_show
