/*
 * Checks PlanPicture::load against files written into a temporary folder. PNG, JPEG and SVG
 * pictures must load with their area and a drawn image. Forged, broken, empty, oversized or
 * missing files must load as null, with an error that names the file. pngClaiming takes a genuine
 * 2 x 2 PNG and rewrites the width and height in its IHDR chunk, recomputing that chunk's CRC, so
 * a reader sees a well-formed header with a false size.
 */
#include "plan/PlanPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Computes the CRC-32 that PNG chunks carry, one bit at a time: 0u - (crc & 1u) is all ones when
// the low bit is set and zero otherwise, so the polynomial is XORed in only when a 1 shifts out.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// A real PNG whose header claims another size (its CRC made right, so only the size is false).
QByteArray pngClaiming(int width, int height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
    putBigEndian(png, 16, quint32(width));
    putBigEndian(png, 20, quint32(height));
    // The CRC covers the chunk type and its 13 data bytes, which are the 17 bytes from offset 12,
    // so it must be recomputed after both sizes change.
    putBigEndian(png, 29, crc32(png.mid(12, 17)));
    return png;
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write gives an empty path instead of a partly written file's name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class TestPlanPicture : public QObject {
    Q_OBJECT
private slots:
    void goodPicturesAreRead_data();
    void goodPicturesAreRead();
    void hostilePicturesAreRefused_data();
    void hostilePicturesAreRefused();
    void aHugeFileIsNeverRead();
};

void TestPlanPicture::goodPicturesAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QSize>("drawn");
    // Encodes one solid 400 x 300 image in the given format, so the PNG and JPEG rows share a
    // picture.
    const auto raster = [](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(&buffer, format);
        return bytes;
    };
    QTest::newRow("png") << "hall.png" << raster("PNG") << QSizeF(400, 300) << QSize(400, 300);
    QTest::newRow("jpeg") << "hall.jpg" << raster("JPEG") << QSizeF(400, 300) << QSize(400, 300);
    QTest::newRow("svg") << "hall.svg"
                         << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='800' height='600'>"
                                       "<rect x='10' y='10' width='100' height='50' fill='black'/></svg>")
                         << QSizeF(800, 600) << QSize(800, 600);
    // A drawing may claim any size: the plan takes its size, the image drawn of it stays bounded.
    QTest::newRow("large svg") << "arena.svg"
                               << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40000' "
                                             "height='20000'><circle cx='5' cy='5' r='4'/></svg>")
                               << QSizeF(40000, 20000) << QSize(4096, 2048);
}

void TestPlanPicture::goodPicturesAreRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSizeF, area);
    QFETCH(QSize, drawn);
    QTemporaryDir dir;
    const PlanPicture picture = PlanPicture::load(write(dir, name, bytes));
    // On failure, the error becomes the message; on success it must be empty.
    QVERIFY2(!picture.isNull(), qPrintable(picture.error()));
    QCOMPARE(picture.area(), area);
    QCOMPARE(picture.image().size(), drawn);
    QVERIFY(picture.error().isEmpty());
}

void TestPlanPicture::hostilePicturesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // 100000 across exceeds the limit of 16384 on a side.
    QTest::newRow("huge dimensions")
        << "huge.png" << pngClaiming(100000, 100000)
        << "The picture huge.png is 100000 x 100000 pixels; a stage plan takes pictures "
           "of up to 25 megapixels and 16384 pixels across.";
    // 16000 is within the limit on a side, but 16000 x 16000 is 256 megapixels, well past 25.
    QTest::newRow("too many pixels")
        << "wide.png" << pngClaiming(16000, 16000)
        << "The picture wide.png is 16000 x 16000 pixels; a stage plan takes pictures "
           "of up to 25 megapixels and 16384 pixels across.";
    // 3000 x 2000 is 6 megapixels and passes both limits, so refusal here can only come from
    // reading the pixel data, which was written for a 2 x 2 image.
    QTest::newRow("header lies") << "liar.png" << pngClaiming(3000, 2000)
                                 << "The picture liar.png cannot be read";
    QTest::newRow("broken svg") << "broken.svg"
                                << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><g><rect")
                                << "The picture broken.svg is not an SVG drawing that can be read.";
    QTest::newRow("svg of no size") << "empty.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")
                                    << "The drawing empty.svg has no usable size.";
    QTest::newRow("not a picture")
        << "notes.png" << QByteArray("just some text, no picture at all")
        << "The picture notes.png is not a PNG, JPEG or SVG picture that can be read.";
    QTest::newRow("empty file")
        << "nothing.jpg" << QByteArray()
        << "The picture nothing.jpg is not a PNG, JPEG or SVG picture that can be read.";
}

void TestPlanPicture::hostilePicturesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const PlanPicture picture = PlanPicture::load(write(dir, name, bytes));
    QVERIFY(picture.isNull());
    // Only a prefix is compared, so detail added after the expected sentence does not fail the
    // row.
    QVERIFY2(picture.error().startsWith(error), qPrintable(picture.error()));
}

// 200 MB on disk (sparse: the test writes none of it): refused by its size, before a byte is read.
void TestPlanPicture::aHugeFileIsNeverRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("venue.png"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(pngClaiming(400, 300)));
        // The file grows to 200 MiB behind a header whose 400 x 300 size passes the pixel limits,
        // so only the file's size can refuse it.
        QVERIFY(file.resize(200LL * 1024 * 1024));
    }
    const PlanPicture picture = PlanPicture::load(path);
    QVERIFY(picture.isNull());
    QCOMPARE(picture.error(), QStringLiteral("The picture venue.png is larger than 32 MB."));
    // A missing file says so too.
    QVERIFY(PlanPicture::load(dir.filePath(QStringLiteral("gone.png")))
                .error()
                .startsWith(QStringLiteral("The picture gone.png cannot be opened")));
}

QTEST_MAIN(TestPlanPicture)
#include "test_planpicture.moc"
