#include "engine/ShowFile.h"

#include "engine/AppInfo.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/FileStore.h"
#include "engine/ShowContent.h"
#include "engine/ShowExtras.h"
#include "engine/ShowFileMarkers.h"
#include "engine/ShowFileReader.h"
#include "engine/TextFieldWriter.h"
#include "engine/Values.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

ShowLoadResult failed(const FileError& error)
{
    ShowLoadResult result;
    result.outcome = ShowLoadResult::Outcome::Failed;
    result.error = error;
    return result;
}

// Puts a show that was read in full into the console.
void apply(Console& console, ShowContent&& show)
{
    if (show.currentFormat) {
        console.numSubmasters = show.submasterCount;
        console.patchFile = show.patchFile;
    }
    CueTable& table = console.cueTable();
    table.resetCueTable();
    console.showName = show.name;
    console.showDate = show.date;
    table.setCaptionText(ShowFile::cueListCaption(show.name, show.date));
    for (int channel = 1; channel <= show.channels; ++channel)
        console.setChannelLabel(channel, show.labels[std::size_t(channel - 1)]);
    for (std::size_t j = 0; j < show.submasters.size(); ++j) {
        const ShowContent::Submaster& sub = show.submasters[j];
        console.subLabel[j] = sub.label;
        console.subCue[j] = sub.cue;
        console.subLevel[j] = sub.level;
        console.subIndependent[j] = sub.independent;
        console.subLTP[j] = sub.ltp;
    }
    table.replaceRows(std::move(show.cues));
    table.sort();
    table.loadSceneA(table.cell(1, 0));
    if (table.rowCount() >= 2)
        table.loadSceneB(table.cell(2, 0));
    table.loadSubmasterScenes();
}

} // namespace

QString ShowFile::cueListCaption(const QString& showName, const QString& dateText)
{
    return QStringLiteral("Cue Listing: ") + showName + QStringLiteral(" saved: ") + dateText;
}

ShowLoadResult ShowFile::load(Console& console, const QString& path, const QString& showPath)
{
    // The whole file is read before anything reaches the console: a load that fails part-way
    // leaves the show in use as it was, so the next save cannot write a mixture of two shows.
    QByteArray bytes;
    FileError error;
    if (!file_store::readBytes(path, bytes, error))
        return failed(error);
    ShowFileReader reader(bytes);
    ShowContent show;
    if (!reader.readHeader(show, error))
        return failed(error);
    if (console.numChannels() < show.channels) {
        ShowLoadResult refused;
        refused.outcome = ShowLoadResult::Outcome::Refused;
        refused.requiredChannels = show.channels;
        return refused;
    }
    if (!reader.readBody(show, console.numSubmasters, error))
        return failed(error);

    const ShowExtras::ReadResult extras = ShowExtras::read(
        path, bytes, show.channels, showPath.isEmpty() ? QString() : QFileInfo(showPath).absolutePath());

    apply(console, std::move(show));
    extras.extras.applyTo(console);
    console.currentShow = path;
    console.showChanged = false;
    ShowLoadResult loaded;
    loaded.outcome = ShowLoadResult::Outcome::Loaded;
    loaded.extrasNotice = extras.notice;
    return loaded;
}

ShowFileSlices::ShowFileSlices(const Console& console, const QString& dateText)
    : console_(console), out_(std::make_unique<TextFieldWriter>())
{
    const int n = console.numChannels();
    const int m = std::clamp(console.numSubmasters, 0, Console::kSubmasterCapacity);
    TextFieldWriter& out = *out_;
    out.text(show_markers::kHeaderStart + u' ' + QString::number(appinfo::kVersionMajor) + u'.' +
             QString::number(appinfo::kVersionMinor))
        .lineEnd();
    out.text(console.showName).comma().text(dateText).comma().number(n).comma().number(m).comma();
    out.text(console.patchFile).lineEnd();

    out.text(show_markers::kLabels).lineEnd();
    for (int channel = 1; channel <= n; ++channel) {
        if (channel > 1)
            out.comma();
        out.text(console.channelLabel(channel));
    }
    out.lineEnd();

    out.text(show_markers::kSubmasters).lineEnd();
    for (int j = 0; j < m; ++j) {
        const auto s = std::size_t(j);
        out.text(console.subLabel[s]).comma().number(console.subCue[s]).comma().number(console.subLevel[s]);
        out.comma().number(console.subIndependent[s]).comma().number(console.subLTP[s]).lineEnd();
    }
    out.text(show_markers::kCues).lineEnd();
}

ShowFileSlices::~ShowFileSlices() = default;

bool ShowFileSlices::step(int rows)
{
    // Level cells of channels the table has no column for (the channel count just grew) are
    // written empty, as a cue recorded before those channels existed holds nothing for them.
    const CueTable& table = console_.cueTable();
    const int n = console_.numChannels();
    TextFieldWriter& out = *out_;
    for (; rows > 0 && nextRow_ <= table.rowCount(); --rows, ++nextRow_) {
        const int row = nextRow_;
        out.text(table.cell(row, 0)).comma().text(table.cell(row, 1));
        for (int c = 0; c < n; ++c)
            out.comma().text(table.cell(row, 3 + c));
        out.comma().text(table.cell(row, 2)).lineEnd();
    }
    return nextRow_ > table.rowCount();
}

QByteArray ShowFileSlices::take() { return out_->bytes(); }

QByteArray ShowFile::format(const Console& console, const QString& dateText)
{
    ShowFileSlices slices(console, dateText);
    slices.step(console.cueTable().rowCount());
    return slices.take();
}

bool ShowFile::save(Console& console, const QString& path, const QString& dateText, QString& reason)
{
    const QByteArray bytes = format(console, dateText);
    const ShowExtras extras = ShowExtras::of(console);
    // The companion goes first, and back to what it was when the show cannot be written: the two
    // files on disk always belong together (the companion names the show's bytes).
    QByteArray oldExtras;
    FileError ignored;
    // Only a plain file is read back (a pipe of that name would never end).
    const bool hadExtras = QFileInfo(ShowExtras::pathFor(path)).isFile() &&
                           file_store::readBytes(ShowExtras::pathFor(path), oldExtras, ignored);
    if (!extras.empty() && !extras.save(path, bytes, reason))
        return false;
    if (!file_store::saveAtomically(path, bytes, reason)) {
        QString undoReason;
        if (hadExtras)
            file_store::saveAtomically(ShowExtras::pathFor(path), oldExtras, undoReason);
        else if (!extras.empty())
            QFile::remove(ShowExtras::pathFor(path));
        return false;
    }
    // A show that no longer uses any addition loses its companion.
    if (extras.empty() && hadExtras)
        extras.save(path, bytes, reason);
    console.showChanged = false;
    console.showHistory().markClean();
    console.cueTable().setCaptionText(cueListCaption(console.showName, dateText));
    return true;
}
