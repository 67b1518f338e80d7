/*
 * Holds the stage plan's placement rules and its text form. A channel's symbol is centred where
 * setPlace put it; otherwise defaultPlace lays it out in rows of kColumns. Symbol size follows the
 * area, the picture's size or the default-rows area, so setArea changes every default place and
 * every symbol rect. toText and fromText round-trip the picture, the area and the placed symbols;
 * coordinates beyond kFarthest are clamped when set and refused when read.
 */
#include "engine/StagePlan.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMargin = 0.75; // of a symbol width, around the default rows

// Refuses text that is not a number, infinity, NaN, or anything beyond kFarthest either way.
bool readCoordinate(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value) && std::abs(value) <= StagePlan::kFarthest;
}

// The shortest text that reads back to exactly the same double, with '.' whatever the locale, so a
// saved plan reloads unchanged.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QSizeF StagePlan::area() const
{
    // Worked default: 64 * 1.25 * 16 + 2 * 0.75 * 64 = 1280 + 96 = 1376 wide, 1032 high.
    if (area_)
        return *area_;
    // Room for full default rows of a whole universe, plus a margin.
    const double width = kLeastSymbolWidth * 1.25 * kColumns + 2 * kMargin * kLeastSymbolWidth;
    return {width, width * 0.75};
}

void StagePlan::setArea(QSizeF size)
{
    // A zero, negative or invalid size means no area of its own, so area() falls back to the
    // default rows.
    if (size.isValid() && !size.isEmpty())
        area_ = QSizeF(std::min(size.width(), kFarthest), std::min(size.height(), kFarthest));
    else
        area_.reset();
}

QSizeF StagePlan::symbolSize() const
{
    // The default area gives 1376 / 22 = 62.5, so the width stays at 64; only a larger area widens
    // the symbols.
    const double width = std::max(kLeastSymbolWidth, area().width() / 22);
    return {width, width * 0.75};
}

QPointF StagePlan::defaultPlace(int channel) const
{
    // Channels below 1 take the first place.
    const int index = std::max(channel, 1) - 1;
    const double margin = kMargin * symbolSize().width() + symbolSize().width() / 2;
    // Channel 17 with 64-wide symbols: index 16 is column 0 of row 1; margin 48 + 32 = 80 and
    // pitch 80 give (80, 80 + 80 * 0.9) = (80, 152).
    return {margin + (index % kColumns) * pitch(), margin + (index / kColumns) * pitch() * 0.9};
}

QPointF StagePlan::place(int channel) const
{
    const auto it = places_.find(channel);
    return it == places_.end() ? defaultPlace(channel) : it->second;
}

std::optional<QPointF> StagePlan::placed(int channel) const
{
    const auto it = places_.find(channel);
    return it == places_.end() ? std::nullopt : std::optional<QPointF>(it->second);
}

void StagePlan::setPlace(int channel, std::optional<QPointF> place)
{
    // Channels outside 1..512 are ignored, the same range fromText accepts.
    if (channel < 1 || channel > kHighestChannel)
        return;
    if (place)
        places_[channel] = QPointF(std::clamp(place->x(), -kFarthest, kFarthest),
                                   std::clamp(place->y(), -kFarthest, kFarthest));
    else
        places_.erase(channel);
}

QRectF StagePlan::symbolRect(int channel) const
{
    const QSizeF size = symbolSize();
    const QPointF centre = place(channel);
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// One item a line: "picture <url-encoded path>", "area <w> <h>", "symbol <channel> <x> <y>".
QString StagePlan::toText() const
{
    QStringList lines;
    if (!picture_.isEmpty())
        lines << QStringLiteral("picture ") + QString::fromLatin1(QUrl::toPercentEncoding(picture_, "/"));
    if (area_)
        lines << QStringLiteral("area %1 %2").arg(number(area_->width()), number(area_->height()));
    for (const auto& [channel, centre] : places_)
        lines << QStringLiteral("symbol %1 %2 %3").arg(channel).arg(number(centre.x()), number(centre.y()));
    // An empty plan writes nothing at all; otherwise every line, the last included, ends in '\n'.
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<StagePlan> StagePlan::fromText(const QString& text, QString* error)
{
    StagePlan plan;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        // The line is trimmed and not empty, so f always has a first field.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto refuse = [&](const char* why) {
            if (error)
                *error = QStringLiteral("Stage plan, line %1: %2").arg(i + 1).arg(QLatin1String(why));
            return std::nullopt;
        };
        if (f[0] == QLatin1String("picture") && f.size() == 2) {
            plan.picture_ = QUrl::fromPercentEncoding(f[1].toLatin1());
        } else if (f[0] == QLatin1String("area") && f.size() == 3) {
            double w = 0, h = 0;
            if (!readCoordinate(f[1], w) || !readCoordinate(f[2], h) || w <= 0 || h <= 0)
                return refuse("the area is not a size");
            // A later area or symbol line for the same item replaces an earlier one.
            plan.area_ = QSizeF(w, h);
        } else if (f[0] == QLatin1String("symbol") && f.size() == 4) {
            bool ok = false;
            const int channel = f[1].toInt(&ok);
            double x = 0, y = 0;
            if (!ok || channel < 1 || channel > kHighestChannel)
                return refuse("no such channel");
            if (!readCoordinate(f[2], x) || !readCoordinate(f[3], y))
                return refuse("the place is not a number in range");
            plan.places_[channel] = QPointF(x, y);
        } else {
            // Unknown keywords and wrong field counts both land here, so the whole plan is refused
            // rather than partly read.
            return refuse("not a line of a stage plan");
        }
    }
    return plan;
}
