#pragma once

#include <optional>

// A window's new place and size in twips; a field left empty keeps its value.
struct WindowGeometry {
    std::optional<double> left, top, width, height;
};
