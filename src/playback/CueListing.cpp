#include "playback/CueListing.h"

#include "engine/CueTable.h"
#include "platform/ListingPrinter.h"
#include "playback/CueTiming.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kFirstLevelColumn = 3; // cue-table column of channel 1

// Appends text right-aligned in a field of `width` (a longer text whole), without a temporary.
void appendRightAligned(QString& out, QStringView text, int width)
{
    static constexpr char16_t kBlanks[] = u"        ";
    constexpr qsizetype kRoom = qsizetype(std::size(kBlanks)) - 1;
    for (qsizetype pad = width - text.size(); pad > 0; pad -= kRoom)
        out.append(QStringView(kBlanks, std::min(pad, kRoom)));
    out.append(text);
}

} // namespace

CueListing::CueListing(const CueTable& table, int channels, std::vector<QString> marks)
    : table_(table), channels_(std::max(0, channels)), marks_(std::move(marks))
{
}

// A listing of a large show has hundreds of thousands of level fields, all laid out while the
// operator waits for the print to start, so they are copied straight into place.
QString CueListing::line(const QString& number, const QString& time, const QString& title, int row) const
{
    QString out;
    out.reserve(kLevelsColumn + kLevelWidth * channels_);
    appendRightAligned(out, number, kNumberWidth);
    appendRightAligned(out, time, kTimeWidth);
    const int overflow = int(out.size()) - (kNumberWidth + kTimeWidth);
    const int titleWidth = std::max(0, kTitleWidth - overflow);
    out += QLatin1Char(' ');
    out += title.left(titleWidth).leftJustified(titleWidth);
    if (row == 0) {
        for (int channel = 1; channel <= channels_; ++channel) {
            const auto c = std::size_t(channel);
            const QString mark = c < marks_.size() ? marks_[c] : QString();
            appendRightAligned(out, mark + QString::number(channel), kLevelWidth);
        }
        return out;
    }
    // The level fields are laid into a line of blanks made at its usual length at once; a level
    // longer than its field (never in a saved show) makes room for itself.
    qsizetype at = out.size();
    out.resize(at + qsizetype(kLevelWidth) * channels_, QLatin1Char(' '));
    for (int channel = 1; channel <= channels_; ++channel, at += kLevelWidth) {
        const QString& text = table_.cell(row, kFirstLevelColumn + channel - 1);
        if (text.size() > kLevelWidth) {
            out.insert(at, text.left(text.size() - kLevelWidth));
            at += text.size() - kLevelWidth;
        }
        const qsizetype shown = std::min<qsizetype>(text.size(), kLevelWidth);
        std::copy(text.cend() - shown, text.cend(), out.data() + at + kLevelWidth - shown);
    }
    return out;
}

QString CueListing::headingLine() const
{
    return line(QStringLiteral("Cue"), QStringLiteral("Time"), QStringLiteral("Title"), 0);
}

// A cue's timing beyond one fade time is wider than the time field: a blank keeps it apart from
// the cue number, where a plain fade time prints as it always has.
QString CueListing::cueLine(int row) const
{
    const QString& time = table_.cell(row, 1);
    const QString trimmed = time.size() >= kTimeWidth ? time.trimmed() : QString();
    const bool timed = (trimmed.contains(u'/') || trimmed.contains(u' ') || trimmed.contains(u'\t')) &&
                       cue_timing::isWellFormed(time);
    return line(table_.cell(row, 0), timed ? u' ' + time : time, table_.cell(row, 2), row);
}

bool CueListing::isBlank(int row) const
{
    for (int column = 0; column < table_.columnCount(); ++column)
        if (!table_.cell(row, column).isEmpty())
            return false;
    return true;
}

PrintDocument CueListing::begin(const QString& caption) const
{
    PrintDocument document(caption);
    document.addLine(caption);
    document.addLine(QString());
    document.setFont(QString::fromLatin1(kTableFont), PrintDocument::Pitch::Fixed);
    document.addTableLine(headingLine(), kLevelsColumn, kLevelWidth);
    document.addLine(QString::fromLatin1(kRule));
    const int widest = std::max(int(qstrlen(kRule)), kLevelsColumn + kLevelWidth * channels_);
    document.setFitColumns(std::min(widest, kFitColumns));
    return document;
}

void CueListing::addCue(PrintDocument& document, int row) const
{
    if (!isBlank(row))
        document.addTableLine(cueLine(row), kLevelsColumn, kLevelWidth);
}

PrintDocument CueListing::document(const QString& caption) const
{
    PrintDocument document = begin(caption);
    for (int row = 1; row <= table_.rowCount(); ++row)
        addCue(document, row);
    return document;
}

QString CueListing::pdfName(const QString& showName)
{
    return ListingPrinter::pdfName(showName, QStringLiteral("Cue Listing"));
}
