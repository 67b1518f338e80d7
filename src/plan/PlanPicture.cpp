/*
 * Loads a venue picture in stages, each able to refuse with a message before the next one costs
 * more. It opens the file, checks its size, reads at most one byte over the limit, then chooses
 * SVG or raster by the name or the first bytes. A raster is checked by its header's size before
 * decoding. An SVG is rendered into a white image no wider than svgSide, while the area keeps the
 * drawing's own size. Every failure returns through refused, as a null image with the error set.
 */
#include "plan/PlanPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace {

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool looksLikeSvg(const QByteArray& bytes, const QString& path)
{
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return true;
    const QByteArray start = bytes.left(512).trimmed();
    // Sniffing the first 512 bytes lets an SVG without the .svg extension still be drawn. An XML
    // file counts only if it shows <svg within those bytes.
    return start.startsWith("<svg") || (start.startsWith("<?xml") && start.contains("<svg"));
}

} // namespace

PlanPicture PlanPicture::refused(const QString& why)
{
    PlanPicture p;
    p.error_ = why;
    return p;
}

PlanPicture PlanPicture::load(const QString& path, const Limits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(
            QStringLiteral("The picture %1 cannot be opened: %2").arg(nameOf(path), file.errorString()));
    // The size first, so that a huge file is never read.
    if (file.size() > limits.bytes)
        return refused(QStringLiteral("The picture %1 is larger than %2 MB.")
                           .arg(nameOf(path))
                           .arg(limits.bytes / (1024 * 1024)));
    // Reading limit + 1 bytes catches a file whose reported size was below what it actually
    // yields.
    const QByteArray bytes = file.read(limits.bytes + 1);
    if (bytes.size() > limits.bytes)
        return refused(QStringLiteral("The picture %1 is larger than %2 MB.")
                           .arg(nameOf(path))
                           .arg(limits.bytes / (1024 * 1024)));
    return looksLikeSvg(bytes, path) ? fromSvg(bytes, path, limits) : fromRaster(bytes, path, limits);
}

PlanPicture PlanPicture::fromRaster(const QByteArray& bytes, const QString& path, const Limits& limits)
{
    // Copied because QBuffer works on a non-const QByteArray.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size in the header, before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid())
        return refused(QStringLiteral("The picture %1 is not a PNG, JPEG or SVG picture that can be read.")
                           .arg(nameOf(path)));
    // Each side and the total are both bounded. For example, 16384 x 16384 passes the side check
    // but is about 268 megapixels, above the default 25.
    if (size.width() > limits.side || size.height() > limits.side ||
        qint64(size.width()) * size.height() > limits.pixels)
        return refused(
            QStringLiteral("The picture %1 is %2 x %3 pixels; a stage plan takes pictures of up to %4 "
                           "megapixels and %5 pixels across.")
                .arg(nameOf(path))
                .arg(size.width())
                .arg(size.height())
                .arg(limits.pixels / 1'000'000)
                .arg(limits.side));
    PlanPicture p;
    if (!reader.read(&p.image_) || p.image_.isNull())
        return refused(
            QStringLiteral("The picture %1 cannot be read: %2").arg(nameOf(path), reader.errorString()));
    // A header that said less than the decoder made is not trusted either.
    if (p.image_.size() != size)
        return refused(QStringLiteral("The picture %1 is damaged.").arg(nameOf(path)));
    p.area_ = QSizeF(size);
    return p;
}

PlanPicture PlanPicture::fromSvg(const QByteArray& bytes, const QString& path, const Limits& limits)
{
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid())
        return refused(
            QStringLiteral("The picture %1 is not an SVG drawing that can be read.").arg(nameOf(path)));
    QSizeF area = renderer.defaultSize();
    if (area.isEmpty())
        area = renderer.viewBoxF().size();
    // A drawing claiming more than 64 times the side limit is refused, since its size becomes the
    // plan's area.
    if (area.isEmpty() || area.width() > limits.side * 64.0 || area.height() > limits.side * 64.0)
        return refused(QStringLiteral("The drawing %1 has no usable size.").arg(nameOf(path)));
    // Drawn at most svgSide across, whatever size it claims.
    const double scale = std::min(1.0, limits.svgSide / std::max(area.width(), area.height()));
    const QSize drawn(std::max(1, int(area.width() * scale)), std::max(1, int(area.height() * scale)));
    PlanPicture p;
    p.image_ = QImage(drawn, QImage::Format_ARGB32_Premultiplied);
    if (p.image_.isNull())
        return refused(QStringLiteral("The drawing %1 is too large to draw.").arg(nameOf(path)));
    // A new QImage's pixels are not initialized, and the fill also puts transparent parts of the
    // drawing on white.
    p.image_.fill(Qt::white);
    QPainter painter(&p.image_);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(drawn)));
    painter.end();
    p.area_ = area;
    return p;
}
