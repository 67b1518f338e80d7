#include "windows/BarGraphProperties.h"

#include "engine/Values.h"

#include <QVariant>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString kBackColor = QStringLiteral("BackColor");
const QString kBarColor = QStringLiteral("BarColor");
const QString kVertical = QStringLiteral("Vertical");
const QString kMax = QStringLiteral("Max");
const QString kMin = QStringLiteral("Min");
const QString kValue = QStringLiteral("Value");
const QString kBorderStyle = QStringLiteral("BorderStyle");

// A value as the property's type, or nothing when it cannot be read as one.
std::optional<std::int32_t> readLong(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(n);
}

// Colours are 32 bits: saved either as an unsigned code or as the same bits read as signed.
std::optional<std::uint32_t> readColour(const QVariant& v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return std::uint32_t(n);
}

std::optional<bool> readBoolean(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (!ok || std::isnan(n))
        return std::nullopt;
    return n != 0;
}

QVariant valueOr(const PropertyBag& bag, const QString& name, const QVariant& fallback)
{
    const QVariant v = bag.read(name);
    return v.isValid() ? v : fallback;
}

} // namespace

void BarGraphProperties::report(const char* savedName, Effect effect)
{
    if (listener_)
        listener_(QLatin1String(savedName), effect);
}

void BarGraphProperties::setBackColor(std::uint32_t colour)
{
    backColor_ = colour;
    report("BackColor", Effect::Repaint);
}

void BarGraphProperties::setBarColor(std::uint32_t colour)
{
    barColor_ = colour;
    report("BarColor", Effect::Repaint);
}

void BarGraphProperties::setVertical(bool vertical)
{
    vertical_ = vertical;
    report("Vertical", Effect::Rescale);
}

void BarGraphProperties::setMax(std::int32_t max)
{
    if (max <= 0)
        max = 1;
    if (min_ >= max)
        max = min_ + 1; // min_ < max_ <= INT32_MAX, so this cannot overflow
    max_ = max;
    if (value_ > max_)
        setValue(max_);
    report("Max", Effect::Rescale);
}

void BarGraphProperties::setMin(std::int32_t min)
{
    if (min >= max_)
        min = max_ - 1;
    if (min < 0)
        min = 0;
    min_ = min;
    if (value_ < min_)
        setValue(min_);
    report("Min", Effect::Rescale);
}

void BarGraphProperties::setValue(std::int32_t value)
{
    if (value > max_)
        value = max_;
    if (value < min_)
        value = min_;
    value_ = value;
    report("Value", Effect::Repaint);
}

void BarGraphProperties::setBorderStyle(std::int32_t style)
{
    borderStyle_ = style < 0 ? 0 : style > 1 ? 1 : style;
    report("BorderStyle", Effect::Rescale);
}

void BarGraphProperties::applyDefaults()
{
    setBackColor(kDefaultBackColor);
    setBarColor(kDefaultBarColor);
    setVertical(kDefaultVertical);
    setMax(kDefaultMax);
    setMin(kDefaultMin);
    setValue(kDefaultValue);
    setBorderStyle(kDefaultBorderStyle);
}

void BarGraphProperties::load(const PropertyBag& bag)
{
    if (const auto c = readColour(valueOr(bag, kBackColor, qlonglong(kDefaultBackColor))))
        setBackColor(*c);
    if (const auto c = readColour(valueOr(bag, kBarColor, qlonglong(kDefaultBarColor))))
        setBarColor(*c);
    if (const auto b = readBoolean(valueOr(bag, kVertical, kDefaultVertical)))
        setVertical(*b);
    if (const auto n = readLong(valueOr(bag, kMax, kDefaultMax)))
        setMax(*n);
    if (const auto n = readLong(valueOr(bag, kMin, kDefaultMin)))
        setMin(*n);
    if (const auto n = readLong(valueOr(bag, kValue, kDefaultValue)))
        setValue(*n);
    if (const auto n = readLong(valueOr(bag, kBorderStyle, kDefaultBorderStyle)))
        setBorderStyle(*n);
}

void BarGraphProperties::save(PropertyBag& bag) const
{
    if (backColor_ != kDefaultBackColor)
        bag.write(kBackColor, qlonglong(backColor_));
    if (barColor_ != kDefaultBarColor)
        bag.write(kBarColor, qlonglong(barColor_));
    if (vertical_ != kDefaultVertical)
        bag.write(kVertical, vertical_);
    if (max_ != kDefaultMax)
        bag.write(kMax, max_);
    if (min_ != kDefaultMin)
        bag.write(kMin, min_);
    if (value_ != kDefaultValue)
        bag.write(kValue, value_);
    if (borderStyle_ != kDefaultBorderStyle)
        bag.write(kBorderStyle, borderStyle_);
}

int BarGraphProperties::fillBoundary(int pixels) const
{
    const double range = double(max_) - double(min_);
    const double d = double(value_) - double(min_);
    const double units = vertical_ ? range - d : d;
    // A bar whose maximum equals its minimum has no scale: nothing is filled.
    if (range == 0)
        return 0;
    return values::truncatedInt(std::round(units * pixels / range));
}
