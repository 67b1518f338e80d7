#include "engine/Console.h"
#include "engine/Values.h"
#include "support/DemoShowMix.h"
#include "support/HeadlessChromium.h"
#include "support/UsbProFrames.h"
#include "support/WebConsole.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace usbpro_frames;

namespace {

// A venue drawn as a plan picture: a stage, its apron, and a few bars.
QString drawVenue(const QString& folder)
{
    QImage venue(2000, 1400, QImage::Format_RGB32);
    venue.fill(QColor(246, 244, 238));
    QPainter p(&venue);
    p.setPen(QPen(QColor(40, 40, 40), 8));
    p.drawRect(200, 150, 1600, 900);
    p.drawArc(200, 850, 1600, 400, 180 * 16, 180 * 16);
    p.setPen(QPen(QColor(90, 90, 160), 6, Qt::DashLine));
    for (const int y : {300, 600, 900})
        p.drawLine(260, y, 1740, y);
    p.end();
    const QString path = folder + "/venue.png";
    return venue.save(path) ? path : QString();
}

// The page's Plan screen, opened, with a symbol for each of the console's channels.
bool openPlan(HeadlessChromium& b, const HeadlessChromium::Page& page, int channels)
{
    b.eval(page, "document.querySelector('#tabs [data-screen=plan]').click()");
    return b.waitFor(
        page, QStringLiteral("document.querySelectorAll('#planView .sym').length === %1").arg(channels));
}

QString symbol(int channel)
{
    return QStringLiteral("#planView .sym[data-channel='%1']").arg(channel);
}

} // namespace

// The web remote's Plan screen in headless Chromium against the whole console in this process,
// its frames read back from a DMX USB Pro on a pseudo-terminal.
class TestWebRemotePlanBrowser : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        browser_ = std::make_unique<HeadlessChromium>();
        if (!browser_->ok())
            QSKIP(qPrintable(QStringLiteral("headless Chromium cannot run here: ") + browser_->why));
    }
    void cleanup() { browser_.reset(); }

    // After a Go at the desk every symbol shows the level its channel has at the DMX port, halfway
    // through the fade and at its end; the plan's picture reaches the page, placed under the symbols.
    void theSymbolsGlowWithTheLevelsAtThePort()
    {
        WebConsole web(false);
        QVERIFY(web.ready());
        QTemporaryDir folder;
        const QString venue = drawVenue(folder.path());
        QVERIFY(!venue.isEmpty());
        StagePlan& plan = web.console().stagePlan();
        plan.setPicture(venue);
        plan.setArea(QSizeF(2000, 1400));
        for (int c = 1; c <= 8; ++c)
            plan.setPlace(c, QPointF(300 + (c - 1) * 200, 300));
        web.console().notifyStagePlanChanged();

        HeadlessChromium& b = *browser_;
        const auto phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        const int channels = web.console().numChannels();
        QVERIFY(openPlan(b, phone, channels));
        QVERIFY(b.waitFor(
            phone, "document.getElementById('planPicture').src.startsWith('data:image/jpeg;base64,')"));
        QVERIFY(b.eval(phone, "!document.getElementById('planPicture').hidden").toBool());

        QWidget* run = web.program.windows().window(window_names::kRunConsole);
        run->findChild<QPushButton*>("cmdGo")->click();
        QCOMPARE(web.console().fadeState, 1);
        for (const int step : {2500, 2500}) {
            web.rig.fakes.clock.now += step;
            QByteArray frame;
            const auto settled = [&] {
                const QByteArray first = web.nextFrame();
                frame = web.nextFrame();
                return first == frame;
            };
            QTRY_VERIFY(settled());
            // Each channel's level from the slots patched to it, as the page is to show it.
            QString expected = "[";
            for (int channel = 1; channel <= channels; ++channel) {
                int level = 0;
                for (int slot = 1; slot <= 512; ++slot)
                    if (web.console().patch[std::size_t(slot)] == channel)
                        level = values::percentOfDmx(quint8(frame[kFrameHeader.size() + slot - 1]));
                expected += (channel > 1 ? "," : "") + QString::number(level);
            }
            expected += "]";
            const QString shown = "JSON.stringify([...document.querySelectorAll('#planView .sym')].map(s => "
                                  "Number(s.dataset.level)))";
            QVERIFY2(b.waitFor(phone, shown + " === '" + expected + "'"),
                     qPrintable(b.eval(phone, shown).toString() + " != " + expected));
        }
        QCOMPARE(web.console().fadeState, 0);
        // A lit symbol glows: its colour is not the unlit one.
        QVERIFY(
            b.eval(phone,
                   "[...document.querySelectorAll('#planView .sym')].some(s => Number(s.dataset.level) > 0 "
                   "&& getComputedStyle(s).backgroundColor !== 'rgb(28, 35, 43)')")
                .toBool());
        if (!screenshotFolder().isEmpty())
            takeScreenshots(web);
    }

    // A tap selects and moves nothing on stage; the level buttons set exactly the selected channels
    // in the live scene; a second tap deselects and Clear empties the selection. Kind marks show.
    void aTapSelectsAndTheLevelButtonsSetThoseChannels()
    {
        WebConsole web(false);
        QVERIFY(web.ready());
        const QString& show = web.rig.show;
        HeadlessChromium& b = *browser_;
        const auto phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        QVERIFY(openPlan(b, phone, web.console().numChannels()));
        const QByteArray before = web.nextFrame();
        QCOMPARE(before, frameWithLevels(show, {}));

        QVERIFY(b.tap(phone, symbol(3)));
        QVERIFY(b.tap(phone, symbol(7)));
        QVERIFY(
            b.waitFor(phone, "document.getElementById('planSelection').textContent === '2 selected: 3 7'"));
        QVERIFY(
            b.eval(phone,
                   QStringLiteral("document.querySelector(\"%1\").classList.contains('sel')").arg(symbol(7)))
                .toBool());
        QTest::qWait(200);
        QCOMPARE(web.nextFrame(), before);

        QVERIFY(b.tap(phone, "#planLevels [data-level='50']"));
        QTRY_COMPARE(web.nextFrame(), frameWithLevels(show, {{3, 50}, {7, 50}}));

        QVERIFY(b.tap(phone, symbol(7))); // off again
        QVERIFY(b.tap(phone, "#planLevels [data-level='100']"));
        QTRY_COMPARE(web.nextFrame(), frameWithLevels(show, {{3, 100}, {7, 50}}));

        QVERIFY(b.tap(phone, "#planClear"));
        QVERIFY(b.waitFor(phone,
                          "document.getElementById('planSelection').textContent === 'No channel selected'"));
        QVERIFY(b.eval(phone, "document.querySelector('#planLevels button').disabled").toBool());
        QVERIFY(b.eval(phone, "document.querySelectorAll('#planView .sym.sel').length === 0").toBool());

        // A channel made Non-dim shows its kind's mark, as the Levels screen shows it.
        b.eval(phone, "socket.send(JSON.stringify({type: 'command', line: '5KN'}))");
        QVERIFY(b.waitFor(
            phone, QStringLiteral("document.querySelector(\"%1 i\")?.textContent === 'N'").arg(symbol(5))));
        QVERIFY(b.eval(phone, QStringLiteral("document.querySelector(\"%1 i\") === null").arg(symbol(4)))
                    .toBool());
    }

    // In rig check a tap checks the channel tapped instead of selecting it.
    void inRigCheckATapChecksTheChannel()
    {
        WebConsole web(false);
        QVERIFY(web.ready());
        HeadlessChromium& b = *browser_;
        const auto phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        QVERIFY(b.waitFor(phone, "state.rigChannel === 1"));
        b.eval(phone, "document.querySelector('#tabs [data-screen=rig]').click()");
        QVERIFY(b.tap(phone, "#rigOn"));
        QTRY_VERIFY(web.nextFrame() == frameOf(rigCheckSlots(web.console(), 1, 255)));

        QVERIFY(openPlan(b, phone, web.console().numChannels()));
        QVERIFY(b.waitFor(phone, "document.getElementById('plan').classList.contains('rigcheck')"));
        QVERIFY(b.tap(phone, symbol(5)));
        QTRY_VERIFY(web.nextFrame() == frameOf(rigCheckSlots(web.console(), 5, 255)));
        QVERIFY(b.waitFor(
            phone,
            QStringLiteral("document.querySelector(\"%1\").classList.contains('checking')").arg(symbol(5))));
        QVERIFY(b.tap(phone, symbol(2)));
        QTRY_VERIFY(web.nextFrame() == frameOf(rigCheckSlots(web.console(), 2, 255)));
        QVERIFY(b.eval(phone, "document.querySelectorAll('#planView .sym.sel').length === 0").toBool());
        if (!screenshotFolder().isEmpty())
            b.screenshot(phone, screenshotFolder() + "/webremote-plan-rigcheck-phone.png");
    }

private:
    void takeScreenshots(WebConsole& web)
    {
        HeadlessChromium& b = *browser_;
        const struct {
            const char* name;
            int width, height;
        } sizes[] = {{"phone", 390, 844}, {"tablet", 820, 1180}};
        for (const auto& size : sizes) {
            const auto page = b.open(web.url(), size.width, size.height);
            QVERIFY(connected(b, page));
            QVERIFY(openPlan(b, page, web.console().numChannels()));
            b.eval(page, QStringLiteral("for (const c of [2, 3, 6]) document.querySelector(`#planView "
                                        ".sym[data-channel='${c}']`).click()"));
            QTest::qWait(300);
            QVERIFY(b.screenshot(
                page, QStringLiteral("%1/webremote-plan-%2.png").arg(screenshotFolder(), size.name)));
        }
    }

    std::unique_ptr<HeadlessChromium> browser_;
};

QTEST_MAIN(TestWebRemotePlanBrowser)
#include "test_webremote_plan_browser.moc"
