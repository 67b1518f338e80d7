/*
 * Keeps a show's channel kinds and stage plan in the companion file beside the show. save()
 * formats the additions under a fingerprint of the show file's bytes and writes them atomically,
 * or removes the companion when there is nothing to keep. read() loads the companion and hands its
 * bytes to parse(), which checks the header, version, fingerprint, sections line and [end] before
 * splitting the sections. When the file as a whole fails, both additions fall back to their
 * defaults with one notice; a single section that fails falls back alone. The plan's picture path
 * is made relative to the show's folder on save and absolute again on read.
 */
#include "engine/ShowExtras.h"

#include "engine/Console.h"
#include "engine/FileStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>

namespace {

// parse() takes the text after this prefix on the first line as the version number, so the
// trailing space separates the two.
const QByteArray kHeader = QByteArrayLiteral("Lanternworks show extras ");
const QByteArray kShowKey = QByteArrayLiteral("show ");
const QByteArray kSectionsKey = QByteArrayLiteral("sections");
const QByteArray kKindsSection = QByteArrayLiteral("channel-kinds");
const QByteArray kPlanSection = QByteArrayLiteral("stage-plan");
const QByteArray kEnd = QByteArrayLiteral("[end]");

// Hex SHA-256 of the exact show bytes: any change to one byte of the show file makes its companion
// not apply.
QByteArray fingerprint(const QByteArray& showBytes)
{
    return QCryptographicHash::hash(showBytes, QCryptographicHash::Sha256).toHex();
}

// Also the main notice when the whole file is lost, as a lost file leaves every channel a Dimmer.
QString kindsLost(const QString& why)
{
    return QStringLiteral("The channel kinds kept beside this show could not be used (%1): every channel "
                          "plays as a Dimmer.")
        .arg(why);
}

QString planLost(const QString& why)
{
    return QStringLiteral("The stage plan kept beside this show could not be used (%1): the symbols stand "
                          "in channel rows.")
        .arg(why);
}

// ---- Section stage-plan ------------------------------------------------------------------------

QString folderOf(const QString& showPath)
{
    return QFileInfo(showPath).absolutePath();
}

// The picture as the companion names it: relative when it lies in or below the show's folder.
QString pictureAsKept(const QString& picture, const QString& folder)
{
    // No picture stays no picture, rather than becoming the folder itself.
    if (picture.isEmpty())
        return picture;
    const QString absolute = QDir::cleanPath(QFileInfo(picture).absoluteFilePath());
    const QString relative = QDir(folder).relativeFilePath(absolute);
    // With folder /shows, "/shows/venue/stage.png" becomes "venue/stage.png", while "/other/x.png"
    // gives "../other/x.png" and is kept absolute. A result that is still absolute (no common
    // root) is kept absolute too.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) ||
        QDir::isAbsolutePath(relative))
        return absolute;
    return relative;
}

QString pictureAsUsed(const QString& picture, const QString& folder)
{
    // An absolute path passes through; a relative one is resolved against the folder, with
    // cleanPath folding away "." and ".." parts.
    if (picture.isEmpty() || QDir::isAbsolutePath(picture))
        return picture;
    return QDir::cleanPath(QDir(folder).absoluteFilePath(picture));
}

// ---- Section channel-kinds ---------------------------------------------------------------------

QByteArray kindLine(int channel, const ChannelKindSetting& setting)
{
    QByteArray line = QByteArray::number(channel);
    // Channel 3, non-dim at threshold 50 and staying on, gives "3 non-dim 50 stays-on"; a snapping
    // parameter on channel 7 gives "7 parameter snap".
    if (setting.kind == ChannelKind::NonDim) {
        line += " non-dim " + QByteArray::number(setting.threshold);
        if (setting.staysOnInBlackout)
            line += " stays-on";
    } else {
        line += setting.snap ? " parameter snap" : " parameter fade";
    }
    return line + '\n';
}

bool readNumber(const QByteArray& word, int low, int high, int& value)
{
    bool ok = false;
    value = word.toInt(&ok);
    // Only the plain decimal form passes: "+5" and "05" fail even where the number itself is in
    // range.
    return ok && value >= low && value <= high && !word.startsWith('+') && !word.startsWith('0');
}

// Every line must be whole and every channel named once; anything else loses the section.
bool readKinds(const QList<QByteArray>& lines, int channels, ChannelKinds& kinds, QString& why)
{
    // Sized to the show so that set() can take any channel from 1 to channels; larger numbers are
    // refused below.
    kinds.resize(channels);
    QSet<int> seen;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        int channel = 0;
        // The first word is checked against the console's limit, then against the show's own
        // count, so each case gets its own message.
        if (words.size() < 2 || !readNumber(words[0], 1, Console::kMaxChannels, channel)) {
            why = QStringLiteral("a line names no channel");
            return false;
        }
        if (channel > channels) {
            why = QStringLiteral("channel %1 is beyond the show's %2").arg(channel).arg(channels);
            return false;
        }
        if (seen.contains(channel)) {
            why = QStringLiteral("channel %1 is named twice").arg(channel);
            return false;
        }
        seen.insert(channel);
        int threshold = 0;
        // Non-dim needs a threshold from 1 to 100 and may end in "stays-on"; a fourth word is only
        // accepted as that flag.
        if (words[1] == "non-dim" && (words.size() == 3 || (words.size() == 4 && words[3] == "stays-on")) &&
            readNumber(words[2], 1, 100, threshold)) {
            kinds.set(channel, ChannelKindSetting::nonDim(threshold, words.size() == 4));
        } else if (words[1] == "parameter" && words.size() == 3 &&
                   (words[2] == "snap" || words[2] == "fade")) {
            kinds.set(channel, ChannelKindSetting::parameter(words[2] == "snap"));
        } else {
            why = QStringLiteral("the line for channel %1 is not understood").arg(channel);
            return false;
        }
    }
    return true;
}

} // namespace

ShowExtras ShowExtras::of(const Console& console)
{
    ShowExtras extras;
    extras.kinds = console.channelKinds();
    extras.plan = console.stagePlan();
    return extras;
}

void ShowExtras::applyTo(Console& console) const
{
    console.replaceChannelKinds(kinds);
    // Its views hear of it with the show load.
    console.stagePlan() = plan;
}

QByteArray ShowExtras::format(const QByteArray& showBytes) const
{
    // Empty bytes here go with save() removing the companion rather than writing it.
    if (empty())
        return {};
    QByteArray out = kHeader + QByteArray::number(kVersion) + '\n';
    out += kShowKey + fingerprint(showBytes) + '\n';
    // The same two flags decide both the sections line and the bodies written, so the two always
    // agree, as parse() requires.
    const bool hasKinds = !kinds.allDimmers();
    const bool hasPlan = !plan.isEmpty();
    out += kSectionsKey;
    if (hasKinds)
        out += ' ' + kKindsSection;
    if (hasPlan)
        out += ' ' + kPlanSection;
    out += '\n';
    if (hasKinds) {
        out += '[' + kKindsSection + "]\n";
        // Only channels that are not Dimmers get a line; a channel with no line reads back as a
        // Dimmer.
        for (int channel = 1; channel <= kinds.count(); ++channel)
            if (!kinds.at(channel).isDimmer())
                out += kindLine(channel, kinds.at(channel));
    }
    if (hasPlan)
        out += '[' + kPlanSection + "]\n" + plan.toText().toUtf8();
    out += kEnd + '\n';
    return out;
}

ShowExtras::ReadResult ShowExtras::parse(const QByteArray& bytes, const QByteArray& showBytes, int channels)
{
    ReadResult result;
    result.extras.kinds.resize(channels);
    // A file that cannot be read as a whole gives every default; a plan it announced is said too.
    bool planAnnounced = false;
    // Drops anything read so far and returns at once, so a lost file never leaves half its
    // additions applied.
    const auto lost = [&result, &planAnnounced](const QString& why) {
        result.extras.kinds.reset();
        result.extras.plan = StagePlan();
        result.notice = kindsLost(why);
        if (planAnnounced)
            result.notice += QStringLiteral(" The stage plan's symbols stand in channel rows.");
        return result;
    };
    // readCompanion reads at most kMaxBytes + 1 bytes, so a larger file arrives here one byte over
    // the limit.
    if (bytes.size() > kMaxBytes)
        return lost(QStringLiteral("the file is too large"));
    QList<QByteArray> lines = bytes.split('\n');
    // A final newline leaves an empty last piece after split; dropping it lets lines.last() be the
    // [end] line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        // A carriage return is dropped so that a file with CRLF line ends reads the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > kMaxLineLength)
            return lost(QStringLiteral("a line is too long"));
    }
    // At least the header, show, sections and end lines are needed.
    if (lines.size() < 4 || !lines[0].startsWith(kHeader))
        return lost(QStringLiteral("it is not a show extras file"));
    int version = 0;
    if (!readNumber(lines[0].mid(kHeader.size()), 1, 1 << 20, version))
        return lost(QStringLiteral("it is not a show extras file"));
    if (version > kVersion)
        return lost(QStringLiteral("it was written by a newer version of the console"));
    if (lines[1] != kShowKey + fingerprint(showBytes))
        return lost(QStringLiteral("it belongs to another version of the show"));
    const QList<QByteArray> announced = lines[2].split(' ');
    // Found before the checks that follow, so a file that is cut short but announced a plan also
    // mentions the plan in its notice.
    planAnnounced = announced.first() == kSectionsKey && announced.contains(kPlanSection);
    if (announced.first() != kSectionsKey)
        return lost(QStringLiteral("it lists no sections"));
    if (lines.last() != kEnd)
        return lost(QStringLiteral("the file is cut short"));

    // The sections, each from its [name] line to the next.
    QList<QByteArray> names;
    QList<QList<QByteArray>> bodies;
    // Runs from the line after the sections line up to, but not including, the final [end].
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith('[') && line.endsWith(']')) {
            const QByteArray name = line.mid(1, line.size() - 2);
            if (names.contains(name))
                return lost(QStringLiteral("a section appears twice"));
            names << name;
            bodies << QList<QByteArray>{};
        } else if (bodies.isEmpty()) {
            return lost(QStringLiteral("a line stands outside every section"));
        } else {
            bodies.last() << line;
        }
    }
    // Every announced section must be present; sections present but not announced, or not known,
    // are gathered and then ignored.
    for (qsizetype k = 1; k < announced.size(); ++k)
        if (!names.contains(announced[k]))
            return lost(QStringLiteral("the section %1 is missing").arg(QString::fromUtf8(announced[k])));

    // Each section stands alone: one that cannot be used gives its default and is said.
    QStringList notices;
    const qsizetype kinds = names.indexOf(kKindsSection);
    QString why;
    // A bad kinds section resets only the kinds; a plan read from the same file still applies.
    if (kinds >= 0 && !readKinds(bodies[kinds], channels, result.extras.kinds, why)) {
        result.extras.kinds.reset();
        notices << kindsLost(why);
    }
    const qsizetype plan = names.indexOf(kPlanSection);
    if (plan >= 0) {
        QString error;
        const auto read = StagePlan::fromText(QString::fromUtf8(bodies[plan].join('\n')), &error);
        if (read)
            result.extras.plan = *read;
        else
            notices << planLost(error.remove(QStringLiteral("Stage plan, ")));
    }
    result.notice = notices.join(QLatin1Char(' '));
    return result;
}

namespace {

ShowExtras::ReadResult readCompanion(const QString& showPath, const QByteArray& showBytes, int channels)
{
    const QString path = ShowExtras::pathFor(showPath);
    const QFileInfo info(path);
    // No companion is the normal case for a show with no additions: defaults and no notice.
    if (!info.exists()) {
        ShowExtras::ReadResult none;
        none.extras.kinds.resize(channels);
        return none;
    }
    QFile file(path);
    // Something of that name that cannot be read as a file goes through parse() with no bytes,
    // which gives the "not a show extras file" notice.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return ShowExtras::parse(QByteArray(), showBytes, channels);
    // Read only as far as a companion may go: a larger file (or a device) says so by its size.
    return ShowExtras::parse(file.read(ShowExtras::kMaxBytes + 1), showBytes, channels);
}

} // namespace

ShowExtras::ReadResult ShowExtras::read(const QString& showPath, const QByteArray& showBytes, int channels,
                                        const QString& pictureFolder)
{
    ReadResult result = readCompanion(showPath, showBytes, channels);
    // Relative pictures resolve against pictureFolder when given, else the show's own folder,
    // matching how save() made them relative.
    result.extras.plan.setPicture(pictureAsUsed(
        result.extras.plan.picture(), pictureFolder.isEmpty() ? folderOf(showPath) : pictureFolder));
    return result;
}

bool ShowExtras::save(const QString& showPath, const QByteArray& showBytes, QString& reason) const
{
    const QString path = pathFor(showPath);
    // Nothing to keep: an old companion is removed, and none at all is fine.
    if (empty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            reason = QStringLiteral("cannot remove %1").arg(path);
            return false;
        }
        return true;
    }
    // Works on a copy so that this object's picture stays a full path in memory while the file
    // names it relative.
    ShowExtras kept = *this;
    kept.plan.setPicture(pictureAsKept(plan.picture(), folderOf(showPath)));
    return file_store::saveAtomically(path, kept.format(showBytes), reason);
}
