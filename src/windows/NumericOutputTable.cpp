#include "windows/NumericOutputTable.h"

#include "windows/MonitorLevelText.h"

#include <QStringList>
#include <cmath>

namespace {

constexpr int kSlots = 512;

int columnOfDigit(int j) { return 8 + 8 * j; }

// Numbers in the table stand between single blanks, as a printed number does.
QString printed(const QString& number) { return QLatin1Char(' ') + number + QLatin1Char(' '); }

} // namespace

int NumericOutputTable::lastRow(int windowHeightTwips)
{
    const int rows = int(std::floor((windowHeightTwips - 500) / 200.0));
    return rows > kMaxRows ? kMaxRows : rows;
}

NumericOutputTable::NumericOutputTable(int windowHeightTwips, const std::array<std::uint8_t, 513>& dmxOut,
                                       bool dmxValues, const std::function<QString(int slot)>& markOf)
{
    Line heading;
    for (int j = 0; j <= 9; ++j)
        heading.push_back({columnOfDigit(j), printed(QString::number(j))});
    lines_.push_back(std::move(heading));
    lines_.push_back({{1, QLatin1Char(' ') + QString(131, QLatin1Char('-'))}});

    const int rows = lastRow(windowHeightTwips);
    for (int r = 0; r <= rows; ++r) {
        Line line;
        if (r > 0)
            line.push_back({1, QString::number(10 * r) + QLatin1Char(':'), true});
        for (int j = 0; j <= 9; ++j) {
            const int slot = 10 * r + j;
            if (slot == 0 || slot > kSlots)
                continue;
            QString cell = printed(monitorLevelText(dmxOut[std::size_t(slot)], dmxValues));
            if (const QString mark = markOf ? markOf(slot) : QString(); !mark.isEmpty())
                cell.replace(cell.size() - 1, 1, mark);
            line.push_back({columnOfDigit(j), cell});
        }
        lines_.push_back(std::move(line));
    }
}

QString NumericOutputTable::lineText(const Line& line)
{
    QString text;
    for (const Cell& cell : line) {
        const int at = cell.column - 1;
        if (text.size() < at)
            text += QString(at - text.size(), QLatin1Char(' '));
        text += cell.text;
    }
    return text;
}

QStringList NumericOutputTable::textLines() const
{
    QStringList out;
    for (const Line& line : lines_)
        out << lineText(line);
    return out;
}
