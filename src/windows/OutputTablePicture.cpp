#include "windows/OutputTablePicture.h"

#include <QFontDatabase>
#include <QPainter>
#include <QStringList>

OutputTablePicture::OutputTablePicture(QWidget* parent) : QWidget(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8);
    setFont(font);
    setAutoFillBackground(true);
}

void OutputTablePicture::setLines(std::vector<NumericOutputTable::Line> lines)
{
    if (lines == lines_)
        return;
    lines_ = std::move(lines);
    update();
}

int OutputTablePicture::tableWidth() const
{
    return QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) * NumericOutputTable::kWidthInCells;
}

QStringList OutputTablePicture::textLines() const
{
    QStringList out;
    for (const auto& line : lines_)
        out << NumericOutputTable::lineText(line);
    return out;
}

void OutputTablePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(font());
    const int cell = metrics.horizontalAdvance(QLatin1Char('0'));
    int baseline = metrics.ascent();
    for (const auto& line : lines_) {
        // The plain cells of a line go out as one text (the font is fixed-pitch, so columns hold);
        // only the bold marker is drawn on its own.
        NumericOutputTable::Line plain;
        for (const auto& item : line) {
            if (item.bold) {
                painter.setFont(bold);
                painter.drawText((item.column - 1) * cell, baseline, item.text);
            } else {
                plain.push_back(item);
            }
        }
        painter.setFont(font());
        painter.drawText(0, baseline, NumericOutputTable::lineText(plain));
        baseline += metrics.lineSpacing();
        if (baseline - metrics.ascent() > height())
            break;
    }
}
