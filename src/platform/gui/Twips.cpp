#include "platform/gui/Twips.h"


#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace twips {

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
    return dpi > 0 ? dpi : 96.0;
}

int toPx(double twips) {
    // A stored window place can be any number; far beyond any screen it is held where Qt can still
    // place a window, never converted out of an int's range.
    constexpr double kFarthest = 1 << 20;
    const double px = std::nearbyint(twips * screenDpi() / kPerInch);
    if (std::isnan(px))
        return 0;
    return int(std::clamp(px, -kFarthest, kFarthest));
}

double fromPx(int px) {
    return px * kPerInch / screenDpi();
}

QRect toPx(const QRect& r) {
    return QRect(toPx(r.x()), toPx(r.y()), toPx(r.width()), toPx(r.height()));
}

QSize toPx(const QSize& s) {
    return QSize(toPx(s.width()), toPx(s.height()));
}

QPoint toPx(const QPoint& p) {
    return QPoint(toPx(p.x()), toPx(p.y()));
}

} // namespace twips
