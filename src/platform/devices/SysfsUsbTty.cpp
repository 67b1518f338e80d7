#include "platform/devices/SysfsUsbTty.h"

#include <QDir>

QString SysfsUsbTty::usbDeviceName(int bus, const std::vector<int>& ports)
{
    if (bus <= 0 || ports.empty())
        return {};
    QString name = QString::number(bus) + QLatin1Char('-');
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (i > 0)
            name += QLatin1Char('.');
        name += QString::number(ports[i]);
    }
    return name;
}

QString SysfsUsbTty::ttyName(const QString& usbDevicesFolder, int bus, const std::vector<int>& ports)
{
    const QString device = usbDeviceName(bus, ports);
    if (device.isEmpty())
        return {};
    // Interface 0 of whichever configuration is active; the FTDI chips of a DMX interface have
    // that one interface only.
    const QDir folder(usbDevicesFolder);
    const QStringList interfaces =
        folder.entryList({device + QStringLiteral(":*.0")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& interfaceName : interfaces) {
        const QStringList ttys =
            QDir(folder.filePath(interfaceName))
                .entryList({QStringLiteral("ttyUSB*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (!ttys.isEmpty())
            return ttys.first();
    }
    return {};
}
