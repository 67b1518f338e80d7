#include "engine/ShowFileReader.h"

#include "engine/Console.h"
#include "engine/ShowFileMarkers.h"

namespace {

// Level texts as a saved show holds them ("0".."100") share one copy each, so a large show costs
// little memory; any other text is kept as it was read, and its characters are added to `cost`.
QString shared(QString&& text, qint64& cost)
{
    const auto own = [&]() -> QString {
        cost += ReadBudget::textCost(text);
        return std::move(text);
    };
    if (text.isEmpty() || text.size() > 3)
        return own();
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return own();
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 100 || (text.size() > 1 && text[0] == u'0'))
        return own();
    return CueTable::levelText(value);
}

// A cue row beyond its cells: its place in the rows read, in the cue table and in the table's sort.
constexpr qint64 kRowCost = 4 * qint64(sizeof(CueTable::Row)) + 64;

} // namespace

ShowFileReader::ShowFileReader(QByteArray bytes) : budget_(bytes.size()), fields_(std::move(bytes)) {}

bool ShowFileReader::takeFromBudget(qint64 bytes, FileError& error)
{
    if (budget_.take(bytes))
        return true;
    error = FileError::outOfMemory();
    return false;
}

bool ShowFileReader::readHeader(ShowContent& show, FileError& error)
{
    QString first;
    std::int16_t channels = 0, submasters = 0;
    if (!fields_.readText(first, error))
        return false;
    show.currentFormat = first.left(show_markers::kHeaderStart.size()) == show_markers::kHeaderStart;
    if (show.currentFormat) {
        if (!fields_.readText(show.name, error) || !fields_.readText(show.date, error) ||
            !fields_.readInteger(channels, error) || !fields_.readInteger(submasters, error) ||
            !fields_.readText(show.patchFile, error))
            return false;
    } else {
        show.name = first;
        if (!fields_.readText(show.date, error) || !fields_.readInteger(channels, error))
            return false;
    }
    // Counts the console cannot hold are a broken file, not a show to load.
    if (channels < 0 || submasters < 0 || submasters > Console::kSubmasterCapacity) {
        error = FileError::overflow();
        return false;
    }
    show.channels = channels;
    show.submasterCount = submasters;
    return true;
}

bool ShowFileReader::readBody(ShowContent& show, int submastersInUse, FileError& error)
{
    const int n = show.channels;
    show.labels.resize(std::size_t(n));
    for (QString& label : show.labels) {
        if (!fields_.readText(label, error))
            return false;
        if (label == show_markers::kLabels && !fields_.readText(label, error))
            return false;
    }

    // The submaster block, or (older format) the first cue number.
    QString pending;
    bool havePending = false;
    if (show.currentFormat || !fields_.atEnd()) { // an older show may simply have no cues
        if (!fields_.readText(pending, error))
            return false;
        show.hasSubmasterBlock = pending == show_markers::kSubmasters;
        havePending = !show.hasSubmasterBlock;
    }
    if (show.hasSubmasterBlock) {
        show.submasters.resize(std::size_t(show.currentFormat ? show.submasterCount : submastersInUse));
        for (ShowContent::Submaster& sub : show.submasters)
            if (!readSubmaster(sub, error))
                return false;
    }

    // Cues until the end of the file.
    while (havePending || !fields_.atEnd()) {
        QString number;
        if (havePending) {
            number = std::move(pending);
            havePending = false;
        } else if (!fields_.readText(number, error)) {
            return false;
        }
        if (number == show_markers::kCues)
            continue;
        CueTable::Row row;
        if (!readCue(std::move(number), n, row, error))
            return false;
        show.cues.push_back(std::move(row));
    }
    return true;
}

bool ShowFileReader::readSubmaster(ShowContent::Submaster& sub, FileError& error)
{
    std::int16_t level = 0, independent = 0, ltp = 0;
    if (!fields_.readText(sub.label, error) || !fields_.readDouble(sub.cue, error) ||
        !fields_.readInteger(level, error) || !fields_.readInteger(independent, error) ||
        !fields_.readInteger(ltp, error))
        return false;
    sub.level = level;
    sub.independent = independent;
    sub.ltp = ltp;
    return true;
}

// A cue line: number, fade time, n level texts and the title last; in the table the title is
// column 2 and the levels columns 3 onwards.
bool ShowFileReader::readCue(QString number, int channels, CueTable::Row& row, FileError& error)
{
    qint64 cost = kRowCost + (qint64(channels) + 3) * qint64(sizeof(QString)) + ReadBudget::textCost(number);
    if (!takeFromBudget(cost, error))
        return false;
    row.cells.resize(std::size_t(channels) + 3);
    row.cells[0] = std::move(number);
    if (!fields_.readText(row.cells[1], error))
        return false;
    cost = ReadBudget::textCost(row.cells[1]);
    for (int c = 0; c < channels; ++c) {
        QString level;
        if (!fields_.readText(level, error))
            return false;
        row.cells[std::size_t(3 + c)] = shared(std::move(level), cost);
    }
    if (!fields_.readText(row.cells[2], error))
        return false;
    return takeFromBudget(cost + ReadBudget::textCost(row.cells[2]), error);
}
