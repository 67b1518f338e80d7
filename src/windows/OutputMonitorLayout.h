#pragma once

#include <QString>
#include <cmath>

// Where the output monitor puts things, in twips. The bar, level and number of slot i sit one
// pitch (240) to the right of slot i-1's; the window is wide enough for all of them unless the
// screen is narrower, and then a scroll bar shows that the row goes on. A font whose numbers do
// not fit 240 twips ("255" and " 512" side by side) widens the pitch to what they need.
class OutputMonitorLayout {
public:
    static constexpr int kSlotPitch = 240;
    static constexpr int kFirstLeft = 60;
    // A slot's level and number labels are this much narrower than the pitch (195 at 240).
    static constexpr int kLabelGap = 45;

    // The pitch for labels whose widest text takes textWidth twips.
    static int slotPitch(double textWidth)
    {
        const int needed = int(std::ceil(textWidth)) + kLabelGap;
        return needed > kSlotPitch ? needed : kSlotPitch;
    }
    static int slotLeft(int slot, int pitch = kSlotPitch) { return kFirstLeft + pitch * (slot - 1); }
    static int neededWidth(int numChannels, int pitch = kSlotPitch) { return numChannels * pitch + pitch; }
    static int windowWidth(int numChannels, int screenWidth, int pitch = kSlotPitch)
    {
        const int needed = neededWidth(numChannels, pitch);
        return screenWidth < needed ? screenWidth : needed;
    }
    static bool scrollBarShown(int numChannels, int windowWidth, int pitch = kSlotPitch)
    {
        return neededWidth(numChannels, pitch) > windowWidth;
    }
    static int scrollBarWidth(int windowWidth) { return windowWidth - 200; }
    // The numeric table's height; never negative, however small the window.
    static int pictureHeight(int windowHeight) { return windowHeight > 500 ? windowHeight - 500 : 0; }
    static QString slotCaption(int slot) { return QLatin1Char(' ') + QString::number(slot); }
};
