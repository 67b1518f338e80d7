#pragma once

#include <QString>
#include <vector>

// Finds the tty the kernel's USB serial driver made for a USB device, through sysfs.
//
// A USB device is named by its bus and the ports on the way to it ("1-1.4": bus 1, port 1 of the
// root hub, port 4 of the hub behind it); its interfaces by the device name, the configuration
// and the interface number ("1-1.4:1.0"). The serial driver puts the port's tty under the
// interface ("1-1.4:1.0/ttyUSB0"). A device no serial driver is bound to has none.
class SysfsUsbTty {
public:
    // Where the kernel lists every USB device and interface.
    static constexpr const char* kUsbDevicesFolder = "/sys/bus/usb/devices";

    // "1-1.4" for bus 1 and ports {1, 4}; empty without a port (a root hub).
    static QString usbDeviceName(int bus, const std::vector<int>& ports);

    // The tty name ("ttyUSB0") of the first interface of the device, or empty when it has none.
    // `usbDevicesFolder` is kUsbDevicesFolder, or a tree built like it.
    static QString ttyName(const QString& usbDevicesFolder, int bus, const std::vector<int>& ports);
};
