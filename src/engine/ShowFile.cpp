#include "engine/ShowFile.h"

#include "engine/AppInfo.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/FileStore.h"
#include "engine/TextFieldReader.h"
#include "engine/TextFieldWriter.h"
#include "engine/Values.h"

#include <algorithm>

namespace {

const QString kHeaderStart = QStringLiteral("Lanternworks Version");
const QString kLabelsMarker = QStringLiteral("<CHANNEL_LABELS>");
const QString kSubmastersMarker = QStringLiteral("<SUBMASTERS>");
const QString kCuesMarker = QStringLiteral("<CUES>");

ShowLoadResult failed(const FileError& error)
{
    ShowLoadResult result;
    result.outcome = ShowLoadResult::Outcome::Failed;
    result.error = error;
    return result;
}

// Level texts as a saved show holds them ("0".."100") share one copy each, so a large show costs
// little memory; any other text is kept as it was read.
QString shared(QString&& text)
{
    if (text.isEmpty() || text.size() > 3)
        return std::move(text);
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::move(text);
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 100 || (text.size() > 1 && text[0] == u'0'))
        return std::move(text);
    return CueTable::levelText(value);
}

// A show file is text: control characters other than tab and the line ends mean it is something else.
bool looksBinary(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c.unicode() == 0x7F;
    });
}

} // namespace

QString ShowFile::cueListCaption(const QString& showName, const QString& dateText)
{
    return QStringLiteral("Cue Listing: ") + showName + QStringLiteral(" saved: ") + dateText;
}

ShowLoadResult ShowFile::load(Console& console, const QString& path)
{
    QString text;
    FileError error;
    if (!file_store::readText(path, text, error))
        return failed(error);
    if (looksBinary(text))
        return failed(FileError::typeMismatch());
    TextFieldReader reader(std::move(text));

    // Header: nothing reaches the console until the show is known to fit.
    QString first, name, date, patchFile = console.patchFile;
    std::int16_t channels = 0;
    std::int16_t submasters = std::int16_t(console.numSubmasters);
    if (!reader.readText(first, error))
        return failed(error);
    const bool currentFormat = first.left(kHeaderStart.size()) == kHeaderStart;
    if (currentFormat) {
        if (!reader.readText(name, error) || !reader.readText(date, error) || !reader.readInteger(channels, error) ||
            !reader.readInteger(submasters, error) || !reader.readText(patchFile, error))
            return failed(error);
    } else {
        name = first;
        if (!reader.readText(date, error) || !reader.readInteger(channels, error))
            return failed(error);
    }
    // Counts the console cannot hold are a broken file, not a show to half-load.
    if (channels < 0 || submasters < 0 || submasters > Console::kSubmasterCapacity)
        return failed(FileError::overflow());
    const int n = channels;
    if (console.numChannels() < n) {
        ShowLoadResult refused;
        refused.outcome = ShowLoadResult::Outcome::Refused;
        refused.requiredChannels = n;
        return refused;
    }
    if (currentFormat) {
        console.numSubmasters = submasters;
        console.patchFile = patchFile;
    }

    CueTable& table = console.cueTable();
    table.resetCueTable();
    console.showName = name;
    console.showDate = date;
    table.setCaptionText(cueListCaption(name, date));

    for (int channel = 1; channel <= n; ++channel) {
        QString label;
        if (!reader.readText(label, error))
            return failed(error);
        if (label == kLabelsMarker && !reader.readText(label, error))
            return failed(error);
        console.setChannelLabel(channel, label);
    }

    // Submaster block, or (older format) the first cue number.
    QString pending;
    bool havePending = false, haveSubmasters = false;
    if (currentFormat || !reader.atEnd()) { // an older show may simply have no cues
        if (!reader.readText(pending, error))
            return failed(error);
        haveSubmasters = pending == kSubmastersMarker;
        havePending = !haveSubmasters;
    }
    if (haveSubmasters) {
        for (int j = 0; j < console.numSubmasters; ++j) {
            const auto s = std::size_t(j);
            QString label;
            double cue = 0;
            std::int16_t level = 0, independent = 0, ltp = 0;
            if (!reader.readText(label, error))
                return failed(error);
            console.subLabel[s] = label;
            if (!reader.readDouble(cue, error))
                return failed(error);
            console.subCue[s] = cue;
            if (!reader.readInteger(level, error))
                return failed(error);
            console.subLevel[s] = std::clamp(int(level), 0, 255);
            if (!reader.readInteger(independent, error))
                return failed(error);
            console.subIndependent[s] = independent != 0 ? 1 : 0;
            if (!reader.readInteger(ltp, error))
                return failed(error);
            console.subLTP[s] = ltp != 0 ? 1 : 0;
        }
    }

    // Cues until the end of the file. Only complete cues are kept when the file breaks off.
    std::vector<CueTable::Row> rows;
    const auto columns = std::size_t(table.columnCount());
    bool complete = true;
    while (true) {
        QString number;
        if (havePending) {
            number = std::move(pending);
            havePending = false;
        } else if (reader.atEnd()) {
            break;
        } else if (!reader.readText(number, error)) {
            complete = false;
            break;
        }
        if (number == kCuesMarker)
            continue;
        CueTable::Row row;
        row.cells.resize(columns);
        row.cells[0] = std::move(number);
        complete = reader.readText(row.cells[1], error);
        for (int c = 0; complete && c < n; ++c) {
            QString level;
            complete = reader.readText(level, error);
            row.cells[std::size_t(3 + c)] = shared(std::move(level));
        }
        complete = complete && reader.readText(row.cells[2], error);
        if (!complete)
            break;
        rows.push_back(std::move(row));
    }
    table.replaceRows(std::move(rows));
    if (!complete)
        return failed(error);

    table.sort();
    table.loadSceneA(table.cell(1, 0));
    if (table.rowCount() >= 2)
        table.loadSceneB(table.cell(2, 0));
    table.loadSubmasterScenes();
    console.currentShow = path;
    console.showChanged = false;
    ShowLoadResult loaded;
    loaded.outcome = ShowLoadResult::Outcome::Loaded;
    return loaded;
}

QByteArray ShowFile::format(const Console& console, const QString& dateText)
{
    const int n = console.numChannels();
    const int m = std::clamp(console.numSubmasters, 0, Console::kSubmasterCapacity);
    const CueTable& table = console.cueTable();

    TextFieldWriter out;
    out.text(kHeaderStart + u' ' + QString::number(appinfo::kVersionMajor) + u'.' +
             QString::number(appinfo::kVersionMinor))
        .lineEnd();
    out.text(console.showName).comma().text(dateText).comma().number(n).comma().number(m).comma();
    out.text(console.patchFile).lineEnd();

    out.text(kLabelsMarker).lineEnd();
    for (int channel = 1; channel <= n; ++channel) {
        if (channel > 1)
            out.comma();
        out.text(console.channelLabel(channel));
    }
    out.lineEnd();

    out.text(kSubmastersMarker).lineEnd();
    for (int j = 0; j < m; ++j) {
        const auto s = std::size_t(j);
        out.text(console.subLabel[s]).comma().number(console.subCue[s]).comma().number(console.subLevel[s]);
        out.comma().number(console.subIndependent[s]).comma().number(console.subLTP[s]).lineEnd();
    }

    // Level cells of channels the table has no column for (the channel count just grew) are
    // written empty, as a cue recorded before those channels existed holds nothing for them.
    out.text(kCuesMarker).lineEnd();
    for (int row = 1; row <= table.rowCount(); ++row) {
        out.text(table.cell(row, 0)).comma().text(table.cell(row, 1));
        for (int c = 0; c < n; ++c)
            out.comma().text(table.cell(row, 3 + c));
        out.comma().text(table.cell(row, 2)).lineEnd();
    }
    return out.bytes();
}

bool ShowFile::save(Console& console, const QString& path, const QString& dateText, QString& reason)
{
    if (!file_store::saveAtomically(path, format(console, dateText), reason))
        return false;
    console.showChanged = false;
    console.cueTable().setCaptionText(cueListCaption(console.showName, dateText));
    return true;
}
