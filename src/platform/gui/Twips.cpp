#include "platform/gui/Twips.h"


#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace twips {

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
    return dpi > 0 ? dpi : 96.0;
}

int toPx(double twips) {
    return int(std::nearbyint(twips * screenDpi() / kPerInch));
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
