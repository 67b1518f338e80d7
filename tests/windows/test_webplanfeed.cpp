// The stage plan as the web remote sends it: made again only when the plan changed, the picture
// re-encoded within its cap only when another file or a changed one is named, and a picture that
// cannot be read leaving the page's plain background.
#include "engine/StagePlan.h"
#include "plan/PlanPictureForWeb.h"
#include "windows/WebPlanFeed.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a data: URL holds, decoded.
QImage imageOf(const QByteArray& url)
{
    const QByteArray prefix = "data:image/jpeg;base64,";
    if (!url.startsWith(prefix))
        return {};
    return QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size())), "JPEG");
}

// Noise: the picture that compresses worst.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

} // namespace

class TestWebPlanFeed : public QObject {
    Q_OBJECT
private slots:
    void theGeometryIsTheSameObjectUntilThePlanReadsOtherwise()
    {
        StagePlan plan;
        WebPlanFeed feed(plan);
        const auto first = feed.geometry(12);
        QVERIFY(first && first->contains("\"places\":["));
        QCOMPARE(feed.geometry(12), first);
        feed.planChanged(); // told of a change that changed nothing it sends
        QCOMPARE(feed.geometry(12), first);

        plan.setPlace(3, QPointF(500, 400));
        feed.planChanged();
        const auto moved = feed.geometry(12);
        QVERIFY(moved != first);
        QVERIFY(moved->contains(",500,400,"));
        QVERIFY(feed.geometry(24) != moved); // more channels, more places
        QVERIFY(!feed.picture());            // no picture: none sent
    }

    // A picture of any size within the plan's bounds goes as a JPEG within the cap, no wider than a
    // tablet needs; read once until the file changes; gone or broken, nothing goes.
    void thePictureGoesCappedAndOnlyAgainWhenItChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("venue.png");
        QVERIFY(noise(1800, 1200).save(path));
        StagePlan plan;
        plan.setPicture(path);
        WebPlanFeed feed(plan);
        QSignalSpy ready(&feed, &WebPlanFeed::pictureReady);
        QVERIFY(!feed.picture()); // made on a thread of its own: none until it is there
        QVERIFY(ready.wait(10000));
        const auto url = feed.picture();
        QVERIFY(url);
        QVERIFY(url->size() <= (plan_picture_for_web::kMostBytes + 2) / 3 * 4 + 30);
        const QImage sent = imageOf(*url);
        QVERIFY(!sent.isNull());
        QVERIFY(sent.width() <= plan_picture_for_web::kLongestSide);
        QCOMPARE(sent.width() * 2 / sent.height(), 3); // its shape kept

        feed.planChanged();
        QCOMPARE(feed.picture(), url); // the same file, not read again
        QVERIFY(!ready.wait(300));

        QImage small(400, 300, QImage::Format_RGB32);
        small.fill(Qt::darkGreen);
        QVERIFY(small.save(path));
        feed.planChanged();
        QVERIFY(!feed.picture());
        QVERIFY(ready.wait(10000));
        const auto changed = feed.picture();
        QVERIFY(changed && changed != url);
        QCOMPARE(imageOf(*changed).size(), QSize(400, 300)); // small pictures are not enlarged

        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("\x89PNG\r\n\x1a\n but not a picture after all");
        broken.close();
        feed.planChanged();
        QVERIFY(!feed.picture());
        QVERIFY(ready.wait(10000));
        QVERIFY(!feed.picture());

        plan.setPicture(dir.filePath("gone.png"));
        feed.planChanged();
        QVERIFY(!feed.picture());
        QVERIFY(ready.wait(10000));
        QVERIFY(!feed.picture());
    }

    // Another picture named while the first is being made: the page is sent the one named last.
    void thePictureNamedLastIsTheOneSent()
    {
        QTemporaryDir dir;
        QVERIFY(noise(1600, 1200).save(dir.filePath("first.png")));
        QImage second(300, 200, QImage::Format_RGB32);
        second.fill(Qt::gray);
        QVERIFY(second.save(dir.filePath("second.png")));
        StagePlan plan;
        plan.setPicture(dir.filePath("first.png"));
        WebPlanFeed feed(plan);
        QSignalSpy ready(&feed, &WebPlanFeed::pictureReady);
        QVERIFY(!feed.picture());
        plan.setPicture(dir.filePath("second.png"));
        feed.planChanged();
        QVERIFY(!feed.picture());
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(imageOf(*feed.picture()).size(), QSize(300, 200));
    }

    // A transparent drawing goes on white, as the desk draws it.
    void transparentPartsAreWhite()
    {
        QImage drawing(200, 100, QImage::Format_ARGB32);
        drawing.fill(Qt::transparent);
        const QImage sent = imageOf(plan_picture_for_web::dataUrl(drawing));
        QVERIFY(!sent.isNull());
        QVERIFY(qGray(sent.pixel(100, 50)) > 245);
    }
};

QTEST_MAIN(TestWebPlanFeed)
#include "test_webplanfeed.moc"
