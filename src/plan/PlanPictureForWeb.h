#pragma once

#include <QByteArray>
#include <QImage>

// The plan's picture as the web remote sends it to a device: scaled down to at most kLongestSide
// across (a tablet's screen at twice its CSS pixels) and encoded as JPEG, transparent parts on white
// as the desk draws them. The quality is lowered, then the size, until it fits in kMostBytes, so
// that with base64 the message stays within what the server lets wait for one device.
namespace plan_picture_for_web {

constexpr int kLongestSide = 1600;
constexpr qsizetype kMostBytes = 96 * 1024;

// "data:image/jpeg;base64,..."; empty for a null image or one that cannot be made to fit.
QByteArray dataUrl(const QImage& image, int longestSide = kLongestSide, qsizetype mostBytes = kMostBytes);

} // namespace plan_picture_for_web
