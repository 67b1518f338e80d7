#pragma once

#include "windows/BarGraphProperties.h"

#include <QFrame>
#include <cstdint>

// The console's bar graph: a value between Min and Max shown as a filled bar, horizontal (growing
// from the left) or vertical (growing from the bottom). The owner gives it its objectName.
class ProgBar : public QFrame {
    Q_OBJECT
public:
    explicit ProgBar(QWidget* parent = nullptr);

    std::uint32_t backColor() const { return props_.backColor(); }
    std::uint32_t barColor() const { return props_.barColor(); }
    bool vertical() const { return props_.vertical(); }
    std::int32_t max() const { return props_.max(); }
    std::int32_t min() const { return props_.min(); }
    std::int32_t value() const { return props_.value(); }
    std::int32_t borderStyle() const { return props_.borderStyle(); }

    void setBackColor(std::uint32_t colour) { props_.setBackColor(colour); }
    void setBarColor(std::uint32_t colour) { props_.setBarColor(colour); }
    void setVertical(bool vertical) { props_.setVertical(vertical); }
    void setMax(std::int32_t max) { props_.setMax(max); }
    void setMin(std::int32_t min) { props_.setMin(min); }
    void setValue(std::int32_t value) { props_.setValue(value); }
    void setBorderStyle(std::int32_t style) { props_.setBorderStyle(style); }

    void loadProperties(const PropertyBag& bag) { props_.load(bag); }
    void saveProperties(PropertyBag& bag) const { props_.save(bag); }

signals:
    void Click();
    // A property was stored, by its saved name, so that the owner can save it.
    void propertyChanged(const QString& savedName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onPropertyStored(QLatin1String savedName, BarGraphProperties::Effect effect);

    BarGraphProperties props_;
    // What the bar shows, or will show at the paint already asked for: a setter that leaves it
    // unchanged costs no repaint.
    struct Shown {
        std::uint32_t back, bar;
        bool vertical;
        std::int32_t border;
        int fill; // where the fill ends, in pixels from the top (vertical) or the left
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    Shown shown_{};
    bool pressed_ = false;
};
