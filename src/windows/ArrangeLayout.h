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
};

struct Arrangement {
    WindowGeometry cueList, output, run, faders, command, submasters;
};

// Arrange All Windows: the output monitor and the cue list share the top of the screen, the run
// console sits under the monitor with the faders beside it, and the command line and submaster
// windows below the run console.
class ArrangeLayout {
  public:
    static constexpr double kOutputHeight = 3200;
    static constexpr double kFadersHeight = 7500;
    static Arrangement arrange(const ArrangeInput& in);
};
