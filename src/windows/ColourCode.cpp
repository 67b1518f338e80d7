#include "windows/ColourCode.h"

namespace colourcode {

namespace {

// The system colour indexes a console window is likely to meet, mapped to the palette's roles.
QPalette::ColorRole roleOf(std::uint32_t index)
{
    switch (index) {
    case 0x05: return QPalette::Base;        // window background
    case 0x08: return QPalette::WindowText;  // window text
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x10: return QPalette::Dark;        // button shadow
    case 0x11: return QPalette::PlaceholderText; // grey text
    case 0x12: return QPalette::ButtonText;
    case 0x14: return QPalette::Light;       // button highlight
    case 0x0F:
    default: return QPalette::Button;        // button face
    }
}

} // namespace

QColor toColour(std::uint32_t code, const QPalette& palette)
{
    if (code & 0x80000000u)
        return palette.color(QPalette::Active, roleOf(code & 0xFFu));
    return QColor(int(code & 0xFF), int(code >> 8 & 0xFF), int(code >> 16 & 0xFF));
}

} // namespace colourcode
