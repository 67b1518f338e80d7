#include "windows/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;

double logicalDpi()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInch();
        if (dpi > 0)
            return dpi;
    }
    return 96.0;
}

} // namespace

int twipsToPixels(double twips) { return int(std::lround(twips * logicalDpi() / kTwipsPerInch)); }

double pixelsToTwips(int pixels) { return pixels * kTwipsPerInch / logicalDpi(); }
