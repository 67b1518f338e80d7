#include "engine/StateFolder.h"

#include <QDir>
#include <QFileInfo>

namespace state_folder {

QString root()
{
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = !xdg.isEmpty() && QFileInfo(xdg).isAbsolute()
                             ? xdg
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(base).filePath(QStringLiteral("Lanternworks"));
}

QString recovery()
{
    return QDir(root()).filePath(QStringLiteral("recovery"));
}

QString backups()
{
    return QDir(root()).filePath(QStringLiteral("backups"));
}

} // namespace state_folder
