#pragma once

#include <QRectF>
#include <QSizeF>

// One window as Arrange All Windows sees it, in twips. Sizes are the window's whole frame (client
// area, title bar and borders). `preferred` is the size the window keeps where the arrangement
// sets none (its present size); a window that cannot be resized has `minimum` equal to it.
struct ArrangeWindow {
    QSizeF minimum;
    QSizeF preferred;
};

struct ArrangeInput {
    QRectF screen;     // the screen's available geometry (less its panels)
    QSizeF decoration; // what the window manager's frame adds to a client area; empty offscreen
    ArrangeWindow cueList, output, run, faders, command, submasters;
};

// The frames, in twips, lying wholly inside the screen.
struct Arrangement {
    QRectF cueList, output, run, faders, command, submasters;
};

// Arrange All Windows. On a screen large enough (1920x1080 at 96 dpi) the windows get the console's
// classic places: the output monitor and the cue list share the top of the screen, the run console
// sits under the monitor with the faders beside it, and the command line and submaster windows
// below the run console; each window goes below or beside the whole frame of the one before.
//
// Where that does not fit, every frame still ends inside the screen:
// 1. the output monitor gives up height (down to its least) so that the run console and the
//    command line fit under it, and the faders window at its least;
// 2. the faders, the cue list and the submaster window shrink to the screen's bottom and right
//    edges, down to their least sizes;
// 3. a window that still reaches beyond the bottom moves up; the submaster window, which cannot
//    get lower, moves to the screen's bottom right corner instead. The windows come to the front
//    in the order cue list, faders, run console, output monitor, command line, submasters, so one
//    moved covers only windows behind it: the command line covers the foot of the run console and
//    the submaster window the right end of the faders and the foot of the cue list, and both stay
//    whole (the keypad's Enter and the submaster faders are never covered).
class ArrangeLayout {
public:
    static constexpr double kOutputHeight = 3200;    // client height of the output monitor
    static constexpr double kFadersHeight = 7500;    // client height of the faders window
    static constexpr double kCueListShortfall = 500; // the cue list stops this far above the bottom
    static Arrangement arrange(const ArrangeInput& in);
};
