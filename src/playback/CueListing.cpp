#include "playback/CueListing.h"

#include "engine/CueTable.h"
#include "platform/ListingPrinter.h"

#include <algorithm>

namespace {
constexpr int kFirstLevelColumn = 3; // cue-table column of channel 1
} // namespace

CueListing::CueListing(const CueTable& table, int channels) : table_(table), channels_(std::max(0, channels))
{
}

QString CueListing::line(const QString& number, const QString& time, const QString& title, int row) const
{
    QString out;
    out.reserve(kLevelsColumn + kLevelWidth * channels_);
    out += number.rightJustified(kNumberWidth);
    out += time.rightJustified(kTimeWidth);
    const int overflow = int(out.size()) - (kNumberWidth + kTimeWidth);
    const int titleWidth = std::max(0, kTitleWidth - overflow);
    out += QLatin1Char(' ');
    out += title.left(titleWidth).leftJustified(titleWidth);
    for (int channel = 1; channel <= channels_; ++channel) {
        const QString level =
            row > 0 ? table_.cell(row, kFirstLevelColumn + channel - 1) : QString::number(channel);
        out += level.rightJustified(kLevelWidth);
    }
    return out;
}

QString CueListing::headingLine() const
{
    return line(QStringLiteral("Cue"), QStringLiteral("Time"), QStringLiteral("Title"), 0);
}

QString CueListing::cueLine(int row) const
{
    return line(table_.cell(row, 0), table_.cell(row, 1), table_.cell(row, 2), row);
}

bool CueListing::isBlank(int row) const
{
    for (int column = 0; column < table_.columnCount(); ++column)
        if (!table_.cell(row, column).isEmpty())
            return false;
    return true;
}

PrintDocument CueListing::document(const QString& caption) const
{
    PrintDocument document(caption);
    document.addLine(caption);
    document.addLine(QString());
    document.setFont(QString::fromLatin1(kTableFont), PrintDocument::Pitch::Fixed);
    document.addTableLine(headingLine(), kLevelsColumn, kLevelWidth);
    document.addLine(QString::fromLatin1(kRule));
    for (int row = 1; row <= table_.rowCount(); ++row)
        if (!isBlank(row))
            document.addTableLine(cueLine(row), kLevelsColumn, kLevelWidth);
    const int widest = std::max(int(qstrlen(kRule)), kLevelsColumn + kLevelWidth * channels_);
    document.setFitColumns(std::min(widest, kFitColumns));
    return document;
}

QString CueListing::pdfName(const QString& showName)
{
    return ListingPrinter::pdfName(showName, QStringLiteral("Cue Listing"));
}
