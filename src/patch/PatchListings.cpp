#include "patch/PatchListings.h"

#include "engine/Values.h"
#include "patch/PatchEntry.h"
#include "patch/PatchListing.h"
#include "platform/ListingPrinter.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kEntryGap = 7;        // blanks after each of the first six entries of a body line
constexpr int kFaderLineIndent = 7; // " " + fader in 5 + " ": where a long DMX list continues

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

QString columnHeadingLine()
{
    const QString group =
        QStringLiteral("DMX").rightJustified(5) + QStringLiteral("Fader").rightJustified(6) + blanks(6);
    return group.repeated(PatchListings::kColumns);
}

QString dmxUnderline()
{
    return QLatin1Char(' ') +
           (QStringLiteral("---- -----") + blanks(kEntryGap)).repeated(PatchListings::kColumns);
}

QString faderColumnHeadingLine()
{
    return QStringLiteral(" Fader ") + QStringLiteral("DMX Channels").leftJustified(20);
}

QString faderUnderline()
{
    return QStringLiteral(" ----- ") + QString(68, QLatin1Char('-')) + QLatin1Char(' ');
}

} // namespace

PatchListings::PatchListings(const PatchListing& listing, QString caption, QString patchName, int channels)
    : listing_(listing), caption_(std::move(caption)), patchName_(std::move(patchName)),
      channels_(std::max(0, channels))
{
}

QString PatchListings::dmxBodyLine(int line) const
{
    QString out;
    out.reserve(kColumns * (10 + kEntryGap));
    for (int column = 0; column < kColumns; ++column) {
        const int row = column * kBodyLines + line;
        if (row > kDmxChannels || row > listing_.rows())
            break;
        const PatchRow& entry = listing_.row(row);
        out += entry.dmxText.rightJustified(5);
        out += entry.faderText.rightJustified(5);
        const QString mark = marks_.empty() ? QString() : markOf(patch_entry::fromFaderText(entry.faderText));
        out += mark;
        if (column < kColumns - 1)
            out += blanks(kEntryGap - int(mark.size()));
    }
    return out;
}

QStringList PatchListings::dmxPageLines() const
{
    QStringList lines{QString(),
                      QLatin1Char(' ') + caption_ + QStringLiteral(" Listing By DMX Channel: ") + patchName_,
                      QString(), columnHeadingLine(), dmxUnderline()};
    for (int line = 1; line <= kBodyLines; ++line)
        lines << dmxBodyLine(line);
    return lines;
}

QStringList PatchListings::faderPageHead(int page) const
{
    return {QString(),
            QLatin1Char(' ') + caption_ + QStringLiteral(" Listing by Fader: ") + patchName_ +
                QStringLiteral("          Page") + values::paddedForm(page),
            QString(), faderColumnHeadingLine(), faderUnderline()};
}

std::vector<QString> PatchListings::faderDmxLists() const
{
    std::vector<QString> lists(std::size_t(channels_) + 1);
    const int rows = std::min(kDmxChannels, listing_.rows());
    for (int row = 1; row <= rows; ++row) {
        const int fader = patch_entry::fromFaderText(listing_.row(row).faderText);
        if (fader < 0 || fader > channels_)
            continue;
        QString& list = lists[std::size_t(fader)];
        list += values::wholeNumber(row); // the plain form of a whole number
        list += QLatin1Char(' ');
    }
    return lists;
}

void PatchListings::addFaderPageHead(PrintDocument& document, int page) const
{
    const QStringList head = faderPageHead(page);
    document.setFont(QString::fromLatin1(kHeadingFont), PrintDocument::Pitch::Proportional);
    document.addLine(head[0]);
    document.addLine(head[1]);
    document.addLine(head[2]);
    document.setFont(QString::fromLatin1(kTableFont), PrintDocument::Pitch::Fixed);
    document.addLine(head[3]);
    document.addLine(head[4]);
}

PrintDocument PatchListings::document() const
{
    PrintDocument document(caption_);
    const QStringList first = dmxPageLines();
    document.setFont(QString::fromLatin1(kHeadingFont), PrintDocument::Pitch::Proportional);
    document.addLine(first[0]);
    document.addLine(first[1]);
    document.addLine(first[2]);
    document.setFont(QString::fromLatin1(kTableFont), PrintDocument::Pitch::Fixed);
    for (qsizetype i = 3; i < first.size(); ++i)
        document.addLine(first[i]);

    const std::vector<QString> lists = faderDmxLists();
    int page = 1;
    document.newPage();
    addFaderPageHead(document, page);
    for (int fader = 1; fader <= channels_; ++fader) {
        const QString mark = markOf(fader);
        document.addTableLine(QLatin1Char(' ') + QString::number(fader).rightJustified(5) +
                                  (mark.isEmpty() ? QStringLiteral(" ") : mark) + lists[std::size_t(fader)],
                              kFaderLineIndent, 0);
        if (fader % kFadersPerPage == 0) {
            document.newPage();
            addFaderPageHead(document, ++page);
        }
    }
    document.setFitColumns(int(columnHeadingLine().size()));
    document.setFitLines(int(first.size()));
    return document;
}

QString PatchListings::markOf(int fader) const
{
    return fader >= 1 && std::size_t(fader) < marks_.size() ? marks_[std::size_t(fader)].left(1) : QString();
}

QString PatchListings::pdfName() const
{
    return ListingPrinter::pdfName(patchName_, QStringLiteral("Patch Listing"));
}
