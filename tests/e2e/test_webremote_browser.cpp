#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/HeadlessChromium.h"
#include "support/UsbProFrames.h"
#include "support/WebConsole.h"
#include "windows/WindowNames.h"
#include "windows/WebRemote.h"
#include "windows/WindowSet.h"

#include <QDir>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QNetworkInterface>
#include <QTest>

using namespace usbpro_frames;

// The web remote's real page in a real browser (Debian's headless Chromium, driven through the
// DevTools protocol), against the whole console in this process with its frames on a DMX USB Pro
// on a pseudo-terminal.
class TestWebRemoteBrowser : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        browser_ = std::make_unique<HeadlessChromium>();
        if (!browser_->ok())
            QSKIP(qPrintable(QStringLiteral("headless Chromium cannot run here: ") + browser_->why));
    }
    void cleanup() { browser_.reset(); }

    // Go on the page fades on the wire as Go at the desk does; a second page sees the first
    // page's blackout and the desk's new cues.
    void goFromThePageFadesOnTheWire()
    {
        WebConsole web(false);
        QVERIFY(web.ready());
        HeadlessChromium& b = *browser_;
        const auto phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        QVERIFY(b.waitFor(phone, "document.getElementById('cueA').textContent === '1'"));
        QCOMPARE(b.eval(phone, "document.getElementById('cueB').textContent").toString(), QStringLiteral("2"));
        QCOMPARE(b.eval(phone, "document.getElementById('fadeTime').value").toString(), QStringLiteral("5"));
        QCOMPARE(web.nextFrame(), mixedFrame(web.rig.show, 0));

        QVERIFY(b.tap(phone, "#go"));
        QTRY_COMPARE(web.console().fadeState, 1);
        web.rig.fakes.clock.now += 2500;
        QTRY_COMPARE(web.console().crossfader(), 127);
        QCOMPARE(web.nextFrame(), mixedFrame(web.rig.show, 127));
        QVERIFY(b.waitFor(phone, "document.getElementById('progress').style.width === '50%'"));
        web.rig.fakes.clock.now += 2500;
        QTRY_COMPARE(web.console().fadeState, 0);
        QCOMPARE(web.nextFrame(), mixedFrame(web.rig.show, 255));
        // The fade's end loads the next cue into Scene A; the page follows.
        QVERIFY(b.waitFor(phone, "document.getElementById('cueA').textContent === '3'"));
        QVERIFY(b.waitFor(phone, "document.getElementById('sceneB').classList.contains('live')"));

        const auto tablet = b.open(web.url(), 1024, 768);
        QVERIFY(b.waitFor(tablet, "document.getElementById('cueA').textContent === '3'"));
        QVERIFY(b.tap(phone, "#blackout"));
        QTRY_VERIFY(web.console().blackout);
        QCOMPARE(web.nextFrame(), frameOf(QByteArray(512, '\0')));
        QVERIFY(b.waitFor(tablet, "document.getElementById('blackout').classList.contains('on')", 1000));
        QVERIFY(b.tap(tablet, "#blackout"));
        QTRY_VERIFY(!web.console().blackout);
        QVERIFY(b.waitFor(phone, "!document.getElementById('blackout').classList.contains('on')", 1000));

        // A command typed on the keypad runs as typed at the desk: channels 1 to 3 at 70 in the
        // live scene (Scene B now).
        b.eval(phone, "document.querySelector('#tabs [data-screen=command]').click()");
        for (const char* key : {"1", "/", "3", "@", "7", "0"})
            QVERIFY(b.tap(phone, QStringLiteral("#command [data-key='%1']").arg(key)));
        QCOMPARE(b.eval(phone, "document.getElementById('cmdLine').textContent").toString(), QStringLiteral("1/3@70"));
        QVERIFY(b.tap(phone, "#enter"));
        const int n = web.console().numChannels();
        QTRY_COMPARE(web.console().faderLevel(n + 0), 70);
        QCOMPARE(web.console().faderLevel(n + 2), 70);

        if (!screenshotFolder().isEmpty())
            takeScreenshots(web);
    }

    // Rig check lights one channel, Next walks on, and turning it off puts the show's frame back
    // on the wire bit for bit. No cue, scene or submaster changes.
    void rigCheckLightsOneChannelAndRestoresTheShow()
    {
        WebConsole web(false);
        QVERIFY(web.ready());
        HeadlessChromium& b = *browser_;
        const auto phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        const QByteArray show = web.nextFrame();
        QCOMPARE(show, mixedFrame(web.rig.show, 0));
        const QString cueA = web.console().sceneCueA;
        QVERIFY(b.waitFor(phone, "state.rigChannel === 1")); // the console's state has come

        b.eval(phone, "document.querySelector('#tabs [data-screen=rig]').click()");
        b.eval(phone, "document.getElementById('rigChannel').value = '2'");
        QVERIFY(b.tap(phone, "#rigOn"));
        QTRY_VERIFY(web.nextFrame() == frameOf(rigCheckSlots(web.console(), 2, 255)));
        QVERIFY(b.tap(phone, "#rigNext"));
        QTRY_VERIFY(web.nextFrame() == frameOf(rigCheckSlots(web.console(), 3, 255)));
        QVERIFY(b.waitFor(phone, "document.getElementById('rigChannel').value === '3'"));

        QVERIFY(b.tap(phone, "#rigOn")); // stop
        QTRY_VERIFY(web.nextFrame() == show);
        QCOMPARE(web.console().sceneCueA, cueA);
    }

    // A rig check started from a phone stays on when the page goes, and the desk says so: both
    // windows show it with the channel and where it came from, Go changes the scenes but not the
    // stage, and End rig check at the run console gives the show's frame back. Started again and
    // left with nobody holding it, it ends by itself after its time, with a message at the desk.
    void aRigCheckLeftOnIsShownAtTheDeskUntilItEnds()
    {
        WebConsole web(false);
        QVERIFY(web.ready());
        HeadlessChromium& b = *browser_;
        auto phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        QVERIFY(b.waitFor(phone, "state.rigChannel === 1")); // the console's state has come
        b.eval(phone, "document.querySelector('#tabs [data-screen=rig]').click()");
        b.eval(phone, "document.getElementById('rigChannel').value = '2'");
        QVERIFY(b.tap(phone, "#rigOn"));
        const QByteArray rig = frameOf(rigCheckSlots(web.console(), 2, 255));
        QTRY_VERIFY(web.nextFrame() == rig);
        // The phone's Playback screen says it too.
        QVERIFY(b.waitFor(phone, "!document.getElementById('rigBanner').hidden"));
        QVERIFY(b.eval(phone, "document.getElementById('rigBannerText').textContent.includes('channel 2')").toBool());
        b.call("Page.navigate", {{"url", "about:blank"}}, phone.session);

        QWidget* run = web.program.windows().window(window_names::kRunConsole);
        QWidget* faders = web.program.windows().fadersWindow();
        for (QWidget* window : {run, faders}) {
            auto* notice = window->findChild<QLabel*>("lblStageNotice");
            QVERIFY(notice);
            QTRY_VERIFY(notice->isVisible());
            QVERIFY2(notice->text().contains("channel 2") && notice->text().contains("127.0.0.1"),
                     qPrintable(notice->text()));
        }
        QCOMPARE(run->windowTitle(), QStringLiteral("Run Console: RIG CHECK ON"));
        if (!screenshotFolder().isEmpty()) {
            run->grab().save(screenshotFolder() + "/rigcheck-run-console.png");
            faders->grab().save(screenshotFolder() + "/rigcheck-faders.png");
        }
        run->findChild<QPushButton*>("cmdGo")->click();
        QCOMPARE(web.console().fadeState, 1);
        web.rig.fakes.clock.now += 2500;
        QTRY_COMPARE(web.console().crossfader(), 127);
        QCOMPARE(web.nextFrame(), rig);

        run->findChild<QPushButton*>("cmdEndRigCheck")->click();
        QCOMPARE(web.nextFrame(), mixedFrame(web.rig.show, 127));
        QTRY_VERIFY(!run->findChild<QLabel*>("lblStageNotice")->isVisible());
        QVERIFY(!faders->findChild<QLabel*>("lblStageNotice")->isVisible());
        QCOMPARE(run->windowTitle(), QStringLiteral("Run Console"));

        // Again, and nobody comes back for it.
        phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        // The console's state first (it names the channel checked last), then the operator's choice.
        QVERIFY(b.waitFor(phone, "state.rigChannel === 2"));
        b.eval(phone, "document.querySelector('#tabs [data-screen=rig]').click()");
        b.eval(phone, "document.getElementById('rigChannel').value = '3'");
        QVERIFY(b.tap(phone, "#rigOn"));
        QTRY_VERIFY(web.nextFrame() == frameOf(rigCheckSlots(web.console(), 3, 255)));
        b.call("Page.navigate", {{"url", "about:blank"}}, phone.session);
        QTest::qWait(1000); // the console hears the page go before its clock moves on
        web.rig.fakes.clock.now += WebRemote::kUnheldRigCheckMs - 60'000;
        QTest::qWait(1500);
        QCOMPARE(web.nextFrame(), frameOf(rigCheckSlots(web.console(), 3, 255)));
        web.rig.fakes.clock.now += 60'000;
        QTRY_VERIFY_WITH_TIMEOUT(!run->findChild<QLabel*>("lblStageNotice")->isVisible(), 5000);
        // The fade went on to its end behind the check: the show's frame is Scene B's, in full.
        QTRY_COMPARE(web.console().fadeState, 0);
        QCOMPARE(web.nextFrame(), mixedFrame(web.rig.show, 255));
        QVERIFY(web.rig.fakes.dialogs.messages.filter("ended by itself").size() == 1);
    }

    // The console going away greys the page: nothing can be pressed and what it shows is marked
    // as old, until the page is let in again, which it says.
    void thePageGreysWhileTheConsoleIsGone()
    {
        WebConsole web(false);
        QVERIFY(web.ready());
        HeadlessChromium& b = *browser_;
        const auto phone = b.open(web.url(), 390, 844);
        QVERIFY(connected(b, phone));
        QVERIFY(!b.eval(phone, "document.getElementById('go').disabled || document.getElementById('go').matches(':disabled')").toBool());
        QVERIFY(b.eval(phone, "document.getElementById('stale').hidden").toBool());

        QWidget* dialog = web.program.windows().showWindow(QString::fromLatin1(window_names::kRemoteControl));
        QVERIFY(dialog);
        auto* enabled = dialog->findChild<QCheckBox*>("chkWebRemote");
        auto* apply = dialog->findChild<QPushButton*>("cmdApply");
        QVERIFY(enabled && apply);
        enabled->setChecked(false);
        apply->click();
        QVERIFY(b.waitFor(phone, "document.getElementById('link').textContent === 'reconnecting'"));
        QVERIFY(b.eval(phone, "document.getElementById('go').matches(':disabled')").toBool());
        QVERIFY(b.eval(phone, "document.getElementById('xfade').matches(':disabled')").toBool());
        QVERIFY(!b.eval(phone, "document.getElementById('stale').hidden").toBool());
        QVERIFY(b.eval(phone, "document.body.classList.contains('offline')").toBool());
        if (!screenshotFolder().isEmpty())
            b.screenshot(phone, screenshotFolder() + "/webremote-offline-phone.png");
        // A tap on Go while the console is gone does nothing, then or later.
        b.eval(phone, "document.getElementById('go').click()");

        enabled->setChecked(true);
        apply->click();
        QVERIFY(b.waitFor(phone, "document.getElementById('link').textContent === 'connected again'", 10000));
        QVERIFY(!b.eval(phone, "document.getElementById('go').matches(':disabled')").toBool());
        QVERIFY(b.eval(phone, "document.getElementById('stale').hidden").toBool());
        QVERIFY(!b.eval(phone, "document.body.classList.contains('offline')").toBool());
        QCOMPARE(web.console().fadeState, 0);
        QVERIFY(b.tap(phone, "#go"));
        QTRY_COMPARE(web.console().fadeState, 1);
        dialog->close();
    }

    // With other devices allowed, a page must pair: a wrong code is refused and the page can do
    // nothing; the code the Remote Control dialog shows pairs it, and it stays paired on reload.
    // With no allowed senders listed, a device on this computer's network is one that may pair: the
    // page is opened at that address, as a phone opens it (at loopback where there is none).
    void aWrongCodeIsRefused()
    {
        WebConsole web(true);
        QVERIFY(web.ready());
        HeadlessChromium& b = *browser_;
        const auto phone = b.open(web.networkUrl().isEmpty() ? web.url() : web.networkUrl(), 390, 844);
        QVERIFY(b.waitFor(phone, "!document.getElementById('pairing').hidden"));

        QWidget* dialog = web.program.windows().showWindow(QString::fromLatin1(window_names::kRemoteControl));
        QVERIFY(dialog);
        const QString code = dialog->findChild<QLabel*>("lblPairingCode")->text();
        QCOMPARE(code.size(), 6);
        const QString wrong = code == "000000" ? "000001" : "000000";
        if (!screenshotFolder().isEmpty())
            b.screenshot(phone, screenshotFolder() + "/webremote-pairing-phone.png");

        b.eval(phone, QStringLiteral("document.getElementById('pairCode').value = '%1'").arg(wrong));
        QVERIFY(b.tap(phone, "#pairSubmit"));
        QVERIFY(b.waitFor(phone, "document.getElementById('pairStatus').textContent.startsWith('Wrong code')"));
        b.eval(phone, "socket.send(JSON.stringify({type: 'go'}))");
        QTest::qWait(200);
        QCOMPARE(web.console().fadeState, 0);

        b.eval(phone, QStringLiteral("document.getElementById('pairCode').value = '%1'").arg(code));
        QVERIFY(b.tap(phone, "#pairSubmit"));
        QVERIFY(b.waitFor(phone, "document.getElementById('pairing').hidden"));
        QVERIFY(connected(b, phone));
        QVERIFY(b.eval(phone, "localStorage.getItem('lanternworks.token').length > 20").toBool());
        QTRY_VERIFY(dialog->findChild<QLabel*>("lblPairingCode")->text() != code); // one code, one device

        b.call("Page.reload", {}, phone.session);
        QVERIFY(connected(b, phone));
        QVERIFY(b.eval(phone, "document.getElementById('pairing').hidden").toBool());
        QVERIFY(b.tap(phone, "#go"));
        QTRY_COMPARE(web.console().fadeState, 1);
        dialog->close();
    }

    // A device the allowed senders leave out is told why and what to change, not shown a dead
    // address; it reaches nothing of the console.
    void aRefusedDeviceSeesTheReason()
    {
        WebConsole web(true, QStringLiteral("203.0.113.7"));
        QVERIFY(web.ready());
        const QString url = web.networkUrl();
        if (url.isEmpty())
            QSKIP("this computer has no network address besides loopback");
        HeadlessChromium& b = *browser_;
        const auto phone = b.open(url, 390, 844);
        QVERIFY(b.waitFor(phone, "document.getElementById('reason') !== null"));
        const QString reason = b.eval(phone, "document.getElementById('reason').textContent").toString();
        QVERIFY2(reason.contains(QUrl(url).host()) && reason.contains("Settings > Remote Control") &&
                     reason.contains("Allowed senders"),
                 qPrintable(reason));
        if (!screenshotFolder().isEmpty())
            b.screenshot(phone, screenshotFolder() + "/webremote-refused-phone.png");
        QCOMPARE(web.console().fadeState, 0);
    }

private:
    void takeScreenshots(WebConsole& web)
    {
        HeadlessChromium& b = *browser_;
        const QString dir = screenshotFolder();
        const struct {
            const char* name;
            int width, height;
        } sizes[] = {{"phone", 390, 844}, {"tablet", 1024, 768}};
        for (const auto& size : sizes) {
            const auto page = b.open(web.url(), size.width, size.height);
            QVERIFY(connected(b, page));
            for (const char* screen : {"playback", "command", "rig", "levels"}) {
                b.eval(page, QStringLiteral("document.querySelector('#tabs [data-screen=%1]').click()").arg(screen));
                QTest::qWait(150);
                QVERIFY(b.screenshot(page, QStringLiteral("%1/webremote-%2-%3.png").arg(dir, screen, size.name)));
            }
        }
    }

    std::unique_ptr<HeadlessChromium> browser_;
};

QTEST_MAIN(TestWebRemoteBrowser)
#include "test_webremote_browser.moc"
