#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

// A stored colour: 0x00BBGGRR for an RGB triple, or 0x80000000 plus an index for one of the
// system's colours (0x8000000F button face, 0x8000000D highlight), resolved from a palette when
// the colour is used so that it follows the desktop's theme.
namespace colourcode {

inline constexpr std::uint32_t kButtonFace = 0x8000000F;
inline constexpr std::uint32_t kHighlight = 0x8000000D;

constexpr std::uint32_t fromRgb(int red, int green, int blue)
{
    return std::uint32_t(red & 0xFF) | std::uint32_t(green & 0xFF) << 8 | std::uint32_t(blue & 0xFF) << 16;
}

QColor toColour(std::uint32_t code, const QPalette& palette);

} // namespace colourcode
