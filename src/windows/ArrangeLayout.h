#pragma once

#include <optional>

// A window's new place and size in twips; a field left empty keeps its value.
struct WindowGeometry {
    std::optional<double> left, top, width, height;
};

// What Arrange All Windows needs to know of the windows before it moves them (twips).
struct ArrangeInput {
    double screenWidth = 0;
    double screenHeight = 0;
    double runWidth = 0;
    double runHeight = 0;
    double commandWidth = 0;
    // What a window manager's frame adds around a window's client area (title bar and borders), and
    // where the screen's free area begins; 0 where there is no frame (offscreen).
    double frameWidth = 0;
    double frameHeight = 0;
    double screenLeft = 0;
    double screenTop = 0;
};

struct Arrangement {
    WindowGeometry cueList, output, run, faders, command, submasters;
};

// Arrange All Windows: the output monitor and the cue list share the top of the screen, the run
// console sits under the monitor with the faders beside it, and the command line and submaster
// windows below the run console. A window's place is its frame's, its size its client area's: each
// window goes below or beside the whole frame of the one before, so no frame covers another
// window's title bar.
class ArrangeLayout {
  public:
    static constexpr double kOutputHeight = 3200;
    static constexpr double kFadersHeight = 7500;
    static Arrangement arrange(const ArrangeInput& in);
};
