#include "plan/PlanSymbolPainter.h"

#include "platform/gui/ContrastRatio.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

QColor blend(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

void PlanSymbolPainter::setScheme(ColourScheme scheme)
{
    if (scheme == scheme_)
        return;
    scheme_ = scheme;
    forgetTexts();
}

void PlanSymbolPainter::setChannels(int channels)
{
    for (auto& texts : texts_)
        texts.assign(std::size_t(std::max(channels, 0)), QPixmap());
}

void PlanSymbolPainter::forgetTexts()
{
    for (auto& texts : texts_)
        std::fill(texts.begin(), texts.end(), QPixmap());
}

void PlanSymbolPainter::forgetText(int channel)
{
    for (auto& texts : texts_)
        if (channel >= 1 && channel <= int(texts.size()))
            texts[std::size_t(channel - 1)] = QPixmap();
}

void PlanSymbolPainter::draw(QPainter& painter, int channel, const QRect& box, int glowStep, bool selected,
                             const QString& label, const QString& mark)
{
    const ColourPair idle = colour_scheme::colours(scheme_, SchemeColour::PlanSymbol);
    const QColor fill = blend(idle.back, colour_scheme::planGlow(scheme_), double(glowStep) / kGlowSteps);
    painter.fillRect(box, fill);
    const QColor edge = selected ? (scheme_ == ColourScheme::Dark
                                        ? colour_scheme::colours(scheme_, SchemeColour::PlanSelected).text
                                        : QColor(0, 90, 200))
                                 : idle.back.darker(scheme_ == ColourScheme::Dark ? 50 : 140);
    const int width = selected ? 3 : 1;
    painter.fillRect(box.left(), box.top(), box.width(), width, edge);
    painter.fillRect(box.left(), box.bottom() - width + 1, box.width(), width, edge);
    painter.fillRect(box.left(), box.top(), width, box.height(), edge);
    painter.fillRect(box.right() - width + 1, box.top(), width, box.height(), edge);
    // Dark text on a bright glow, light text on a dim one: whichever reads better.
    const bool darkInk = contrast::ratio(Qt::black, fill) >= contrast::ratio(idle.text, fill);
    painter.drawPixmap(box.topLeft(), text(channel, box.size(), darkInk, label, mark));
}

const QPixmap& PlanSymbolPainter::text(int channel, QSize size, bool darkInk, const QString& label,
                                       const QString& mark)
{
    static const QPixmap none;
    auto& texts = texts_[darkInk ? 1 : 0];
    if (channel < 1 || channel > int(texts.size()))
        return none;
    QPixmap& cached = texts[std::size_t(channel - 1)];
    if (!cached.isNull() && cached.size() == size)
        return cached;
    cached = QPixmap(size);
    cached.fill(Qt::transparent);
    QPainter p(&cached);
    p.setPen(darkInk ? QColor(Qt::black) : colour_scheme::colours(scheme_, SchemeColour::PlanSymbol).text);
    drawTexts(p, QRectF(QPointF(0, 0), QSizeF(size)), channel, label, mark);
    return cached;
}

void PlanSymbolPainter::drawTexts(QPainter& painter, const QRectF& box, int channel, const QString& label,
                                  const QString& mark)
{
    const double height = box.height();
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(7, int(height * 0.36)));
    painter.setFont(font);
    painter.drawText(QRectF(box.left(), box.top(), box.width(), height * 0.5), Qt::AlignCenter,
                     QString::number(channel));
    if (!mark.isEmpty()) {
        font.setPixelSize(std::max(6, int(height * 0.22)));
        painter.setFont(font);
        const double inset = std::max(1.0, height * 0.05);
        painter.drawText(QRectF(box.left() + inset, box.top() + inset / 2, box.width() / 3, height * 0.3),
                         Qt::AlignLeft | Qt::AlignTop, mark);
    }
    // A long label is written smaller, down to two thirds of the usual size, before it is cut short.
    font.setBold(false);
    const double side = std::max(2.0, box.width() * 0.03);
    const QRectF bottom(box.left() + side, box.top() + height * 0.5, box.width() - 2 * side, height * 0.5);
    const int usual = std::max(7, int(height * 0.26));
    font.setPixelSize(usual);
    const double wide = QFontMetricsF(font, painter.device()).horizontalAdvance(label);
    if (wide > bottom.width())
        font.setPixelSize(std::max({7, usual * 2 / 3, int(usual * bottom.width() / wide)}));
    painter.setFont(font);
    painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetricsF(font, painter.device()).elidedText(label, Qt::ElideRight, bottom.width()));
}
