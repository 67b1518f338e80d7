/*
 * Reads and writes the web remote's settings as text in the settings store: "1" or "0" for each
 * switch and a number for the port.
 */
#include "webremote/WebRemoteSettings.h"

#include "platform/SettingsStore.h"

#include <QString>

WebRemoteSettings WebRemoteSettings::read(const SettingsStore& store)
{
    WebRemoteSettings s;
    // Only "1" after trimming turns it on; "true", "yes" or a missing value read as off.
    s.enabled =
        store.read(QStringLiteral("WebRemoteEnabled"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    bool ok = false;
    const int port = store.read(QStringLiteral("WebRemotePort"), QString()).trimmed().toInt(&ok);
    // A value that is not a number, or is outside 1024..65535, keeps kDefaultPort: a stored "80"
    // reads as 8080.
    if (ok && port >= 1024 && port <= 65535)
        s.port = port;
    s.allowNetwork = store.read(QStringLiteral("WebRemoteAllowNetwork"), QStringLiteral("0")).trimmed() ==
                     QLatin1String("1");
    return s;
}

void WebRemoteSettings::write(SettingsStore& store) const
{
    store.write(QStringLiteral("WebRemoteEnabled"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
    // The port is written without a range check; read drops it if it is out of range.
    store.write(QStringLiteral("WebRemotePort"), QString::number(port));
    store.write(QStringLiteral("WebRemoteAllowNetwork"),
                allowNetwork ? QStringLiteral("1") : QStringLiteral("0"));
}
