#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window geometry is kept in twips (1/1440 inch); Qt places widgets in pixels. The conversion
// uses the primary screen's logical DPI (96 when there is no screen).
namespace twips {

inline constexpr double kPerInch = 1440.0;

double screenDpi();

int toPx(double twips);
double fromPx(int px);

QRect toPx(const QRect& twipsRect);
QSize toPx(const QSize& twipsSize);
QPoint toPx(const QPoint& twipsPoint);

} // namespace twips
