#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The controls of one fader column.
enum class FaderControl { Label, Level, Slider, Led, Bump };

// Where the scroll bar goes and what it offers, for one window size.
struct ScrollBarLayout {
    int top = 0;   // twips
    int width = 0; // twips
    int maximum = 1;
    int largeStep = 1;
    bool visible = true; // hidden means also scrolled back to the first column
};

// The faders window's arithmetic, all in twips: the place of every control of every column,
// how many columns a window width holds and what the scroll bar does with the rest.
class FaderStripLayout {
  public:
    static constexpr int kPitch = 520;
    static constexpr int kScrollBarLeft = 30;
    static constexpr int kScrollBarBuiltTop = 6870;
    static constexpr int kScrollBarHeight = 270;
    // The bottom of the lowest control the columns place (the Scene B bump buttons).
    static constexpr int kLowestControlBottom = 6345 + 345;
    static constexpr QPoint kBuiltWindowPos{3585, 3960};
    static constexpr QSize kBuiltWindowSize{3870, 7170};

    // A control of the column of channel index c (0-based) in Scene A or Scene B, as built.
    static QRect builtRect(FaderControl control, bool sceneB, int channelIndex);
    // Left edge of a control of column 0 as built; every column is placed from it.
    static int builtLeft(FaderControl control);
    // Left edge of a control of column c while the scroll bar stands at scrollValue (columns
    // scrolled off the left edge lie at negative positions).
    static int scrolledLeft(FaderControl control, int column, int scrollValue);

    // Whole columns that fit a window width (the width rounded to whole twips first, halves to even).
    static int columnsThatFit(double windowWidth);
    // The scroll bar for a window of windowWidth x windowHeight twips (its frame) and numChannels
    // columns, whose area below the menu bar is clientHeight twips high. The bar goes where the
    // window's height puts it, but never over a control nor below the area's bottom edge.
    static ScrollBarLayout scrollBar(int numChannels, double windowWidth, double windowHeight,
                                     int barHeight = kScrollBarHeight, int clientHeight = 1 << 30);
    // The least height below the menu bar that shows every control and the scroll bar whole.
    static int leastClientHeight(int barHeight = kScrollBarHeight) { return kLowestControlBottom + barHeight; }
};
