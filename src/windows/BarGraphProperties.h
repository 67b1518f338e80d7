#pragma once

#include "windows/PropertyBag.h"

#include <QString>
#include <cstdint>
#include <functional>

// The properties of the bar graph control and the rules its setters keep: 0 <= Min < Max,
// Max >= 1, Min <= Value <= Max, BorderStyle 0 or 1. Every setter reports the property it stored
// by its saved name, with what the control must do about it (repaint, or rescale and repaint).
class BarGraphProperties {
public:
    enum class Effect { Repaint, Rescale };
    using Listener = std::function<void(QLatin1String savedName, Effect effect)>;

    static constexpr std::uint32_t kDefaultBackColor = 0x8000000F; // button face
    static constexpr std::uint32_t kDefaultBarColor = 0x8000000D;  // highlight
    static constexpr bool kDefaultVertical = false;
    static constexpr std::int32_t kDefaultMax = 100;
    static constexpr std::int32_t kDefaultMin = 0;
    static constexpr std::int32_t kDefaultValue = 50;
    static constexpr std::int32_t kDefaultBorderStyle = 1;

    void setListener(Listener listener) { listener_ = std::move(listener); }

    std::uint32_t backColor() const { return backColor_; }
    std::uint32_t barColor() const { return barColor_; }
    bool vertical() const { return vertical_; }
    std::int32_t max() const { return max_; }
    std::int32_t min() const { return min_; }
    std::int32_t value() const { return value_; }
    std::int32_t borderStyle() const { return borderStyle_; }

    void setBackColor(std::uint32_t colour);
    void setBarColor(std::uint32_t colour);
    void setVertical(bool vertical);
    void setMax(std::int32_t max);
    void setMin(std::int32_t min);
    void setValue(std::int32_t value);
    void setBorderStyle(std::int32_t style);

    // A new control with nothing saved: the defaults, through the setters, in the saved order.
    void applyDefaults();
    // Each property by its saved name (the default when absent) through its setter, in the saved
    // order; a value that cannot be read as the property's type is skipped.
    void load(const PropertyBag& bag);
    // The properties that differ from their defaults, in the saved order.
    void save(PropertyBag& bag) const;

    // Where the fill changes over a drawing surface `pixels` long in the bar's direction.
    // Vertical: rows [0, boundary) show the background, [boundary, pixels) the bar.
    // Horizontal: columns [0, boundary) show the bar, [boundary, pixels) the background.
    int fillBoundary(int pixels) const;

private:
    void report(const char* savedName, Effect effect);

    std::uint32_t backColor_ = kDefaultBackColor;
    std::uint32_t barColor_ = kDefaultBarColor;
    bool vertical_ = kDefaultVertical;
    std::int32_t max_ = kDefaultMax;
    std::int32_t min_ = kDefaultMin;
    std::int32_t value_ = kDefaultValue;
    std::int32_t borderStyle_ = kDefaultBorderStyle;
    Listener listener_;
};
