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
                             const QString& label)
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
    painter.drawPixmap(box.topLeft(), text(channel, box.size(), darkInk, label));
}

const QPixmap& PlanSymbolPainter::text(int channel, QSize size, bool darkInk, const QString& label)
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
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(std::max(7, int(size.height() * 0.36)));
    p.setFont(font);
    p.drawText(QRectF(0, 0, size.width(), size.height() * 0.5), Qt::AlignCenter, QString::number(channel));
    font.setBold(false);
    font.setPixelSize(std::max(7, int(size.height() * 0.26)));
    p.setFont(font);
    const QRectF bottom(2, size.height() * 0.5, size.width() - 4, size.height() * 0.5);
    p.drawText(bottom, Qt::AlignHCenter | Qt::AlignTop,
               p.fontMetrics().elidedText(label, Qt::ElideRight, int(bottom.width())));
    return cached;
}
