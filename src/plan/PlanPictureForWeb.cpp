/*
 * Shrinks and re-encodes the picture until its JPEG fits the byte budget. For each side it tries
 * qualities 80, 65 and 50, then cuts the side by a quarter. With the defaults the sides run 1600,
 * 1200, 900, 675, 506, 379, 284, 213, 159, 119, 89 and 66, so there are at most 36 encodings
 * before it gives up.
 */
#include "plan/PlanPictureForWeb.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>

namespace {

QByteArray jpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

QImage onWhite(const QImage& image, int longestSide)
{
    const QSize size = std::max(image.width(), image.height()) <= longestSide
                           ? image.size()
                           : image.size().scaled(longestSide, longestSide, Qt::KeepAspectRatio);
    // expandedTo keeps at least one pixel where scaling a very thin picture rounds a side to zero.
    // RGB32 has no alpha, so the picture is composed onto the white fill.
    QImage out(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(out.rect(), image);
    return out;
}

} // namespace

QByteArray plan_picture_for_web::dataUrl(const QImage& image, int longestSide, qsizetype mostBytes)
{
    if (image.isNull())
        return {};
    // Each step down a quarter of the side: a few encodings at most, even from a huge picture.
    for (int side = longestSide; side >= 64; side = side * 3 / 4) {
        const QImage scaled = onWhite(image, side);
        for (const int quality : {80, 65, 50}) {
            const QByteArray bytes = jpeg(scaled, quality);
            // An empty result from the encoder is skipped, never sent.
            if (!bytes.isEmpty() && bytes.size() <= mostBytes)
                return "data:image/jpeg;base64," + bytes.toBase64();
        }
    }
    return {};
}
