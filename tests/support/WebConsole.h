#pragma once

#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/HeadlessChromium.h"
#include "support/UsbProFrames.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTest>

// A TCP port nobody holds now.
inline int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The whole console in this process on the demo show, its frames on a DMX USB Pro on a
// pseudo-terminal, with the web remote turned on in its settings.
struct WebConsole {
    explicit WebConsole(bool allowNetwork, const QString& allowedSenders = {})
    {
        rig.fakes.settings.values["OscAllowedSenders"] = allowedSenders;
        rig.fakes.clock.now = 1'000'000;
        rig.fakes.settings.values["WebRemoteEnabled"] = "1";
        rig.fakes.settings.values["WebRemotePort"] = QString::number(port);
        rig.fakes.settings.values["WebRemoteAllowNetwork"] = allowNetwork ? "1" : "0";
        program.start();
    }
    ~WebConsole()
    {
        program.windows().closeFadersWindow();
        program.finish();
    }
    bool ready()
    {
        return rig.ready() && port > 0 && QTest::qWaitFor([&] {
                   QWidget* run = program.windows().window(window_names::kRunConsole);
                   return run && run->isVisible();
               });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port); }
    // As a phone opens it: at this computer's address on its network (empty when it has none).
    QString networkUrl() const
    {
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return QStringLiteral("http://%1:%2/").arg(a.toString()).arg(port);
        return {};
    }
    Console& console() { return program.console(); }

    // The last frame on the wire once at least two more have gone out after this call.
    QByteArray nextFrame()
    {
        const qsizetype sent = rig.widget.received().size();
        if (!QTest::qWaitFor(
                [&] { return rig.widget.received().size() >= sent + 2 * usbpro_frames::kFrameSize; }, 5000))
            return {};
        return usbpro_frames::lastFrame(rig.widget.received());
    }

    DemoShowOnUsbPro rig;
    int port = freePort();
    ConsoleProgram program{rig.fakes.platform()};
};

// The page shows that it is connected to the console and was let in.
inline bool connected(HeadlessChromium& b, const HeadlessChromium::Page& page)
{
    return b.waitFor(page, "document.getElementById('link').textContent === 'connected'");
}

// Where the screenshots go when asked for (scripts/webremote-screenshots.sh): docs/ of the source.
inline QString screenshotFolder()
{
    return qEnvironmentVariable("LW_WEB_SCREENSHOTS");
}

// What a rig check puts on the wire: 512 slots dark but those patched to `channel`, at `value`.
inline QByteArray rigCheckSlots(const Console& console, int channel, int value)
{
    QByteArray frame(512, '\0');
    for (int slot = 1; slot <= 512; ++slot)
        if (console.patch[std::size_t(slot)] == channel)
            frame[slot - 1] = char(value);
    return frame;
}
