#pragma once

#include "platform/gui/ColourScheme.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;

// Draws one stage plan symbol: a box filled with the glow of its level, a border (thick when
// selected), its channel number and label, and the mark of its kind in the corner (none for a
// Dimmer). The texts are drawn once into pixmaps and kept, so a
// frame of a fade fills boxes and copies pixmaps, and lays out no text.
class PlanSymbolPainter {
public:
    // The glow changes in steps of 2 % (5 DMX values): finer than the eye tells on a symbol, and a
    // slow fade repaints a symbol only when its glow shows the change.
    static constexpr int kGlowSteps = 51;
    static int glowStep(std::uint8_t level) { return (int(level) + 2) / 5; }

    void setScheme(ColourScheme scheme);
    void setChannels(int channels);
    // The texts are drawn anew: all of them (the symbols' size changed), or one channel's label.
    void forgetTexts();
    void forgetText(int channel);

    void draw(QPainter& painter, int channel, const QRect& box, int glowStep, bool selected,
              const QString& label, const QString& mark);

    // The texts of a symbol in the painter's pen and font family, sized to the box: the number in
    // the upper half, the label below it, the kind mark in the upper left corner. The printed plot
    // writes its symbols the same way.
    static void drawTexts(QPainter& painter, const QRectF& box, int channel, const QString& label,
                          const QString& mark);

private:
    const QPixmap& text(int channel, QSize size, bool darkInk, const QString& label, const QString& mark);

    ColourScheme scheme_ = ColourScheme::Classic;
    std::vector<QPixmap> texts_[2]; // by channel - 1, in light ink [0] and dark ink [1]
};
