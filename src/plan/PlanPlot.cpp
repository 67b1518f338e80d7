/*
 * Lays a stage plan out for print. contentOf copies the plan's area and each channel's rectangle,
 * label and mark. The constructor takes the union of the picture and the symbols as the extent to
 * fit. layout splits a page into room for the plan and a legend strip at the bottom. paint draws
 * picture, symbols and legend with one scale from plan units to page units. After contentOf,
 * nothing refers back to the StagePlan.
 */
#include "plan/PlanPlot.h"

#include "engine/StagePlan.h"
#include "plan/PlanSymbolPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

// On a page 1000 high, the legend takes 170 and the gap 20, leaving 810 for the plan.
constexpr double kLegendShare = 0.17; // of the page's height
constexpr double kGap = 0.02;         // between the plan and the legend, of the page's height

const char* const kSymbolKey = "Each symbol: channel number above, label below, kind mark in the corner.";
const char* const kKindKey = "Kinds: no mark Dimmer, N Non-dim, N* Non-dim that stays on in blackout, P "
                             "Parameter, S Parameter that snaps.";

// The one fill for both the plan's symbols and the legend's sample, so the two look alike.
QColor symbolFill()
{
    return QColor(255, 255, 255);
}

} // namespace

PlanPlot::Content PlanPlot::contentOf(const StagePlan& plan, int channels,
                                      const std::function<QString(int)>& label,
                                      const std::function<QString(int)>& mark)
{
    Content content;
    if (plan.hasArea())
        content.pictureArea = QRectF(QPointF(0, 0), plan.area());
    // Clamped so that a negative count gives no symbols and a large one stops at the plan's
    // highest channel.
    channels = std::clamp(channels, 0, StagePlan::kHighestChannel);
    content.symbols.reserve(std::size_t(channels));
    for (int channel = 1; channel <= channels; ++channel)
        content.symbols.push_back(Symbol{channel, plan.symbolRect(channel),
                                         label ? label(channel) : QString(),
                                         mark ? mark(channel) : QString()});
    return content;
}

PlanPlot::PlanPlot(Content content) : content_(std::move(content))
{
    // The extent starts as the picture area, empty without one, and grows by each symbol. Symbols
    // placed outside the picture are therefore still printed.
    QRectF all = content_.pictureArea;
    for (const Symbol& symbol : content_.symbols)
        all |= symbol.rect;
    if (!all.isEmpty() && content_.pictureArea.isEmpty() && !content_.symbols.empty()) {
        // Rows without a picture get room around them, as on the screen.
        const double room = content_.symbols.front().rect.width() * 0.6;
        all.adjust(-room, -room, room, room);
    }
    // A plan with neither picture nor symbols gets a 4 x 3 extent, so the scale in layout never
    // divides by zero.
    extent_ = all.isEmpty() ? QRectF(0, 0, 4, 3) : all;
}

PlanPlot::Layout PlanPlot::layout(const QRectF& page) const
{
    Layout out;
    const double legendHeight = page.height() * kLegendShare;
    out.legend = QRectF(page.left(), page.bottom() - legendHeight, page.width(), legendHeight);
    // The height never drops below 1, even on a tiny page.
    const QRectF room(page.left(), page.top(), page.width(),
                      std::max(1.0, page.height() - legendHeight - page.height() * kGap));
    // The smaller ratio fits the whole extent. For example, room 800 x 810 and extent 1600 x 900
    // give min(0.5, 0.9) = 0.5, shown at 800 x 450, centred across and set to the room's top.
    out.scale = std::min(room.width() / extent_.width(), room.height() / extent_.height());
    const QSizeF shown = extent_.size() * out.scale;
    out.origin = QPointF(room.left() + (room.width() - shown.width()) / 2, room.top());
    out.plan = QRectF(out.origin, shown);
    return out;
}

QRectF PlanPlot::symbolOnPage(const Layout& layout, const Symbol& symbol) const
{
    // Measured from the extent's corner, which can lie left of or above the plan's origin when
    // symbols stick out.
    const QPointF topLeft = layout.origin + (symbol.rect.topLeft() - extent_.topLeft()) * layout.scale;
    return QRectF(topLeft, symbol.rect.size() * layout.scale);
}

QStringList PlanPlot::legendLines() const
{
    const QString title = content_.title.trimmed();
    QStringList lines;
    // The heading alone without a title, otherwise the title, a dash and the heading.
    lines << (title.isEmpty() ? QString::fromLatin1(kHeading) : title + QStringLiteral(" - ") + kHeading);
    lines << QStringLiteral("%1 channels. Printed %2. Page 1 of 1.")
                 .arg(content_.symbols.size())
                 .arg(content_.date);
    lines << QString::fromLatin1(kSymbolKey);
    lines << QString::fromLatin1(kKindKey);
    if (!content_.pictureNote.isEmpty())
        lines << content_.pictureNote;
    return lines;
}

void PlanPlot::paint(QPainter& painter, const QRectF& page) const
{
    const Layout at = layout(page);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Placed from the extent's corner in the same way as the symbols, so picture and symbols stay
    // in register.
    const QRectF pictureOnPage(at.origin + (content_.pictureArea.topLeft() - extent_.topLeft()) * at.scale,
                               content_.pictureArea.size() * at.scale);
    if (!content_.picture.isNull() && !content_.pictureArea.isEmpty()) {
        painter.drawImage(pictureOnPage, content_.picture);
    } else if (!content_.pictureArea.isEmpty()) {
        // A picture that could not be read: its place is outlined.
        painter.setPen(QPen(QColor(150, 150, 150), std::max(1.0, page.height() / 2000)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(pictureOnPage);
    }
    QFont font = painter.font();
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    for (const Symbol& symbol : content_.symbols) {
        const QRectF box = symbolOnPage(at, symbol);
        // The border is 3% of the box's height, at least one unit.
        painter.setPen(QPen(Qt::black, std::max(1.0, box.height() * 0.03)));
        painter.setBrush(symbolFill());
        painter.drawRect(box);
        painter.setPen(Qt::black);
        PlanSymbolPainter::drawTexts(painter, box, symbol.channel, symbol.label, symbol.mark);
    }
    paintLegend(painter, at);
}

void PlanPlot::paintLegend(QPainter& painter, const Layout& layout) const
{
    const QRectF band = layout.legend;
    painter.setPen(QPen(Qt::black, std::max(1.0, band.height() / 200)));
    painter.drawLine(band.topLeft(), band.topRight());
    const QStringList lines = legendLines();
    // A sample symbol at the left, the lines beside it.
    const double sampleHeight = band.height() * 0.45;
    const double edge = std::max(1.0, sampleHeight * 0.03);
    const QRectF sample(band.left() + edge, band.top() + band.height() * 0.12, sampleHeight * 4 / 3,
                        sampleHeight);
    painter.setBrush(symbolFill());
    painter.setPen(QPen(Qt::black, edge));
    painter.drawRect(sample);
    PlanSymbolPainter::drawTexts(painter, sample, 12, QStringLiteral("Label"), QStringLiteral("N"));

    const double left = sample.right() + sample.width() * 0.3;
    const QRectF text(left, band.top() + band.height() * 0.08, band.right() - left, band.height() * 0.9);
    QFont font = painter.font();
    font.setBold(false);
    // The largest size at which the lines fill the band's height, or less where a line would not fit
    // across. The heading is larger by kHeadingScale; each line takes its spacing and a little more.
    constexpr double kHeadingScale = 1.4, kSpacing = 1.15;
    const auto widest = [&](double size) {
        font.setPixelSize(std::max(1, int(size)));
        const QFontMetricsF metrics(font, painter.device());
        double most = 0;
        for (qsizetype i = 0; i < lines.size(); ++i)
            most = std::max(most, metrics.horizontalAdvance(lines[i]) * (i == 0 ? kHeadingScale : 1));
        return most;
    };
    font.setPixelSize(100);
    // Line spacing per pixel of font size, measured once at 100 px. With five lines and a share of
    // 1.2, a text box 153 high gives 153 / ((4 + 1.4) * 1.15 * 1.2), about 20.5 px.
    const double lineShare = QFontMetricsF(font, painter.device()).lineSpacing() / 100;
    double pixels = text.height() / ((double(lines.size()) - 1 + kHeadingScale) * kSpacing * lineShare);
    // Shrinks by a tenth at a time until the widest line fits. It stops once the size is 4 px or
    // less, where a line may run past the band.
    while (pixels > 4 && widest(pixels) > text.width())
        pixels *= 0.9;
    double y = text.top();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        font.setBold(i == 0);
        // The heading is set at 1.4 times the size, the same factor the fit above allowed for with
        // kHeadingScale.
        font.setPixelSize(std::max(1, int(i == 0 ? pixels * 1.4 : pixels)));
        painter.setFont(font);
        const QFontMetricsF metrics(font, painter.device());
        painter.drawText(QPointF(text.left(), y + metrics.ascent()), lines[i]);
        // Each line advances by its own font's spacing times kSpacing, so the larger bold heading
        // takes more room.
        y += metrics.lineSpacing() * kSpacing;
    }
}
