#pragma once

#include <QString>

// Where the output monitor puts things, in twips. The bar, level and number of slot i sit one
// pitch (240) to the right of slot i-1's; the window is wide enough for all of them unless the
// screen is narrower, and then a scroll bar shows that the row goes on.
class OutputMonitorLayout {
public:
    static constexpr int kSlotPitch = 240;
    static constexpr int kFirstLeft = 60;

    static int slotLeft(int slot) { return kFirstLeft + kSlotPitch * (slot - 1); }
    static int neededWidth(int numChannels) { return numChannels * kSlotPitch + kSlotPitch; }
    static int windowWidth(int numChannels, int screenWidth)
    {
        const int needed = neededWidth(numChannels);
        return screenWidth < needed ? screenWidth : needed;
    }
    static bool scrollBarShown(int numChannels, int windowWidth) { return neededWidth(numChannels) > windowWidth; }
    static int scrollBarWidth(int windowWidth) { return windowWidth - 200; }
    // The numeric table's height; never negative, however small the window.
    static int pictureHeight(int windowHeight) { return windowHeight > 500 ? windowHeight - 500 : 0; }
    static QString slotCaption(int slot) { return QLatin1Char(' ') + QString::number(slot); }
};
