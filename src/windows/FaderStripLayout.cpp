#include "windows/FaderStripLayout.h"

#include "engine/Values.h"

#include <algorithm>

QRect FaderStripLayout::builtRect(FaderControl control, bool sceneB, int c) {
    const int pitch = kPitch * c;
    switch (control) {
    case FaderControl::Label:
        if (sceneB)
            return QRect(45 + pitch, 3605, 535, 300);
        return QRect(45 + pitch, 105, c == 0 ? 500 : 535, 435);
    case FaderControl::Level:
        return QRect(60 + pitch, sceneB ? 3885 : 585, 500, 255);
    case FaderControl::Slider:
        return QRect(15 + pitch, sceneB ? 4155 : 855, 555, 2025);
    case FaderControl::Led:
        return QRect(90 + pitch, sceneB ? 6165 : 2865, 135, 165);
    case FaderControl::Bump:
        return QRect(105 + pitch, sceneB ? 6345 : 3045, 375, 345);
    }
    return {};
}

int FaderStripLayout::builtLeft(FaderControl control) {
    return builtRect(control, false, 0).left();
}

int FaderStripLayout::scrolledLeft(FaderControl control, int column, int scrollValue) {
    return builtLeft(control) + kPitch * column - kPitch * scrollValue;
}

int FaderStripLayout::columnsThatFit(double windowWidth) {
    return values::truncatedInt(values::nearest(windowWidth)) / kPitch;
}

ScrollBarLayout FaderStripLayout::scrollBar(int numChannels, double windowWidth, double windowHeight,
                                            int barHeight, int clientHeight) {
    ScrollBarLayout bar;
    const int byHeight = values::truncatedInt(values::nearest(windowHeight) - 1250 + barHeight);
    bar.top = std::max(kLowestControlBottom, std::min(byHeight, clientHeight - barHeight));
    bar.width = std::max(0, values::truncatedInt(values::nearest(windowWidth) - 150));
    const int fit = columnsThatFit(windowWidth);
    bar.maximum = fit < numChannels ? numChannels - fit : 1;
    // A window narrower than two columns still pages by one column.
    bar.largeStep = std::max(1, fit - 1);
    bar.visible = !(windowWidth > double(numChannels) * kPitch);
    return bar;
}
