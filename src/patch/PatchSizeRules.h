#pragma once

// The patch window's size rules, in twips: a fixed width, a least height, and the grid filling the
// window but for a margin beside it and the labels and edit box above it.
struct PatchSizeRules {
    static constexpr int kWidth = 2700;
    static constexpr int kMinHeight = 2200;
    static constexpr int kInitialHeight = 8010;
    static constexpr int kGridMarginWidth = 100;
    static constexpr int kGridMarginHeight = 1500;
    static constexpr int kDmxColumnWidth = 1100;
    static constexpr int kFaderColumnWidth = 1200;

    struct Layout {
        int width;
        int height;
        bool gridSized; // false: the grid keeps its size
        int gridWidth;
        int gridHeight;
    };

    // The window and grid sizes for a window the operator (or creation) made width x height.
    static Layout apply(int width, int height);
};
