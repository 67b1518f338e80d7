#include "windows/OutputTablePicture.h"

#include <QFontDatabase>
#include <QPaintEvent>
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
    const std::size_t count = std::max(lines.size(), lines_.size());
    laidOut_.resize(lines.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool had = i < lines_.size();
        const bool has = i < lines.size();
        if (had && has && lines[i] == lines_[i])
            continue;
        if (has)
            laidOut_[i] = layOut(lines[i]);
        update(lineRect(i));
    }
    lines_ = std::move(lines);
}

// The plain cells of a line go out as one text (the font is fixed-pitch, so columns hold); only
// the bold markers are drawn on their own.
OutputTablePicture::LaidOut OutputTablePicture::layOut(const NumericOutputTable::Line& line) const
{
    QFont bold = font();
    bold.setBold(true);
    const int cell = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    LaidOut out;
    NumericOutputTable::Line plain;
    for (const auto& item : line) {
        if (item.bold) {
            QStaticText text(item.text);
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), bold);
            out.bold.emplace_back((item.column - 1) * cell, std::move(text));
        } else {
            plain.push_back(item);
        }
    }
    out.plain.setText(NumericOutputTable::lineText(plain));
    out.plain.setTextFormat(Qt::PlainText);
    out.plain.prepare(QTransform(), font());
    return out;
}

QRect OutputTablePicture::lineRect(std::size_t index) const
{
    const QFontMetrics metrics(font());
    return QRect(0, int(index) * metrics.lineSpacing(), width(), metrics.lineSpacing());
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

void OutputTablePicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    const int spacing = QFontMetrics(font()).lineSpacing();
    const QRect dirty = event->rect();
    for (std::size_t i = 0; i < laidOut_.size(); ++i) {
        const int top = int(i) * spacing;
        if (top > height() || top > dirty.bottom())
            break;
        if (top + spacing <= dirty.top())
            continue;
        const LaidOut& line = laidOut_[i];
        painter.setFont(bold);
        for (const auto& [x, text] : line.bold)
            painter.drawStaticText(x, top, text);
        painter.setFont(font());
        painter.drawStaticText(0, top, line.plain);
    }
}
