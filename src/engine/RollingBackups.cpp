#include "engine/RollingBackups.h"

#include "engine/ShowExtras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

QString withSuffix(const QString& name, const QString& suffix)
{
    return suffix.isEmpty() ? name : name + u'.' + suffix;
}

// A free name in `folder` for `stem`: "stem", else "stem_<n>" numbered above every name of that
// stem there, so a newer version always sorts after the older ones of the same second.
QString freePath(const QDir& folder, const QString& stem, const QString& suffix)
{
    const QString plain = folder.filePath(withSuffix(stem, suffix));
    if (!QFileInfo::exists(plain) && folder.entryList({stem + QStringLiteral("_*")}, QDir::Files).isEmpty())
        return plain;
    const QRegularExpression numbered(
        QStringLiteral("^%1_(\\d+)%2$")
            .arg(QRegularExpression::escape(stem),
                 suffix.isEmpty() ? QString() : QRegularExpression::escape(u'.' + suffix)));
    int highest = 1;
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toInt());
    }
    return folder.filePath(withSuffix(stem + QStringLiteral("_%1").arg(highest + 1), suffix));
}

// A second name for the file (no space taken); a copy through a temporary name when the state
// folder is on another file system. The copy appears whole or not at all.
bool linkOrCopy(const QString& from, const QString& to, QString& error)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    const int linkError = errno;
    if (linkError != EXDEV && linkError != EPERM && linkError != EMLINK && linkError != ENOTSUP) {
        error = QString::fromLocal8Bit(std::strerror(linkError));
        return false;
    }
    const QString partial = to + QStringLiteral(".part");
    QFile::remove(partial);
    QFile source(from);
    if (!source.copy(partial)) {
        error = source.errorString();
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, to)) {
        error = QStringLiteral("cannot rename %1").arg(partial);
        QFile::remove(partial);
        return false;
    }
    return true;
}

QString companionOf(const QString& path) { return ShowExtras::pathFor(path); }

} // namespace

RollingBackups::RollingBackups(QString root, int count) : root_(std::move(root)), count_(count) {}

QString RollingBackups::folderFor(const QString& path) const
{
    return QDir(root_).filePath(QFileInfo(path).completeBaseName());
}

RollingBackups::Kept RollingBackups::keep(const QString& path) const
{
    Kept kept;
    const QFileInfo file(path);
    if (count_ <= 0 || !file.isFile())
        return kept;
    const QString folder = folderFor(path);
    if (!QDir().mkpath(folder)) {
        kept.error = QStringLiteral("cannot create the folder %1").arg(folder);
        return kept;
    }
    const QString stem = file.completeBaseName() + u'_' + file.lastModified().toString(kStampFormat);
    const QString target = freePath(QDir(folder), stem, file.suffix());
    if (!linkOrCopy(file.absoluteFilePath(), target, kept.error))
        return kept;
    kept.path = target;
    // The show's companion (its channel kinds and other additions) is kept with it, under the
    // version's name: a version restored by hand comes back whole.
    const QString companion = companionOf(file.absoluteFilePath());
    if (QFileInfo(companion).isFile() && !linkOrCopy(companion, companionOf(target), kept.error)) {
        QFile::remove(target);
        kept.path.clear();
        return kept;
    }
    prune(folder, file.completeBaseName(), file.suffix());
    return kept;
}

void RollingBackups::undo(const Kept& kept)
{
    if (kept.path.isEmpty())
        return;
    QFile::remove(kept.path);
    QFile::remove(companionOf(kept.path));
}

void RollingBackups::prune(const QString& folder, const QString& baseName, const QString& suffix) const
{
    const QRegularExpression version(
        QStringLiteral("^%1_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:_(\\d+))?%2$")
            .arg(QRegularExpression::escape(baseName),
                 suffix.isEmpty() ? QString() : QRegularExpression::escape(u'.' + suffix)));
    // Oldest first: by the stamp, then by the number given to a second save in the same second.
    std::vector<std::pair<std::pair<QString, int>, QString>> versions;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = version.match(name);
        if (match.hasMatch())
            versions.push_back(
                {{match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()}, name});
    }
    std::sort(versions.begin(), versions.end());
    for (std::size_t i = 0; i + std::size_t(count_) < versions.size(); ++i) {
        QFile::remove(QDir(folder).filePath(versions[i].second));
        QFile::remove(companionOf(QDir(folder).filePath(versions[i].second)));
    }
}

QString RollingBackups::keepRecovered(const QString& file, const QString& forPath, const QDateTime& time,
                                      QString& error) const
{
    const QString folder = folderFor(forPath);
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder %1").arg(folder);
        return QString();
    }
    const QFileInfo original(forPath);
    const QString suffix = QFileInfo(file).suffix();
    const QString target = freePath(
        QDir(folder),
        original.completeBaseName() + QStringLiteral("_recovered_") + time.toString(kStampFormat), suffix);
    // The copy's companion, if it has one, goes with it under the same name.
    const auto move = [&error](const QString& from, const QString& to) {
        if (QFile::rename(from, to))
            return true;
        // Across file systems a rename fails: copy whole, then let the old one go.
        if (!linkOrCopy(from, to, error))
            return false;
        QFile::remove(from);
        return true;
    };
    if (!move(file, target))
        return QString();
    if (QFileInfo(companionOf(file)).isFile())
        move(companionOf(file), companionOf(target));
    return target;
}
