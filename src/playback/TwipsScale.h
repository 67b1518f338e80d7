#pragma once

#include "engine/Values.h"

#include <QGuiApplication>
#include <QScreen>

// Window geometry is given in twips (1/1440 inch); widgets are placed in pixels at the primary
// screen's logical DPI (96 without a screen).
namespace twips_scale {

inline double screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
    return dpi > 0 ? dpi : 96.0;
}

inline int toPx(double twips) { return int(values::nearest(twips * screenDpi() / 1440.0)); }

} // namespace twips_scale
