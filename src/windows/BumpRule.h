#pragma once

#include <optional>

// What a bump button does to its fader's position (0 full .. 100 off). The right button latches:
// a press toggles between full and off and the release leaves it. Any other button flashes: full
// while held, off on release, whatever the fader showed before.
class BumpRule {
  public:
    static int onPress(int position, bool rightButton) {
        if (rightButton)
            return position <= 50 ? 100 : 0;
        return 0;
    }
    // The position after a release, or nothing when the release leaves the fader alone.
    static std::optional<int> onRelease(bool rightButton) {
        if (rightButton)
            return std::nullopt;
        return 100;
    }
};
