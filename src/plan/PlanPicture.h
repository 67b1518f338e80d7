#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// The venue picture under the stage plan, read within bounds: a file too large, a picture of too
// many pixels or a file that is no picture is refused with a message, before its pixels take any
// memory. PNG and JPEG are read as they are; SVG is drawn at its own size, at most kSvgSide across.
class PlanPicture {
public:
    struct Limits {
        qint64 bytes = 32LL * 1024 * 1024;
        int side = 16384;
        qint64 pixels = 25'000'000;
        int svgSide = 4096;
    };

    // The picture, or a null image and what was wrong.
    static PlanPicture load(const QString& path, const Limits& limits);
    static PlanPicture load(const QString& path) { return load(path, Limits()); }

    bool isNull() const { return image_.isNull(); }
    const QImage& image() const { return image_; }
    // The plan's area: the picture's own size (an SVG's may be larger than the image drawn of it).
    QSizeF area() const { return area_; }
    const QString& error() const { return error_; }

private:
    static PlanPicture refused(const QString& why);
    static PlanPicture fromSvg(const QByteArray& bytes, const QString& path, const Limits& limits);
    static PlanPicture fromRaster(const QByteArray& bytes, const QString& path, const Limits& limits);

    QImage image_;
    QSizeF area_;
    QString error_;
};
