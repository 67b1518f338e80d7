#pragma once

#include <QColor>

// Contrast of text on a background as the Web Content Accessibility Guidelines measure it: the
// relative luminance of each colour in linear sRGB, and (L1 + 0.05) / (L2 + 0.05) with L1 the
// lighter. 1 is no contrast, 21 is black on white; body text needs 4.5 (level AA), large text and
// controls 3.
namespace contrast {

inline constexpr double kTextMinimum = 4.5;
inline constexpr double kSignalMinimum = 3.0;

double relativeLuminance(const QColor& colour);
double ratio(const QColor& first, const QColor& second);

} // namespace contrast
