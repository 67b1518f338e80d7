#pragma once

#include "support/MemorySettings.h"
#include "support/PtyWidget.h"

#include <QtGlobal>

// A DMX USB Pro on a pseudo-terminal as the console's output device: the settings choose the DMX
// USB Pro on port 1, and while this lives every serial port number names the emulated widget.
struct UsbProOnPty {
    explicit UsbProOnPty(MemorySettings& settings)
    {
        // No %1 in the pattern: every port number names the widget's device.
        qputenv("LANTERNWORKS_SERIAL_DEVICE", widget.slavePath().toLocal8Bit());
        settings.values[QStringLiteral("DeviceType")] = QStringLiteral("DMXUSBpro");
        settings.values[QStringLiteral("PortNumber")] = QStringLiteral("1");
    }
    ~UsbProOnPty() { qunsetenv("LANTERNWORKS_SERIAL_DEVICE"); }
    UsbProOnPty(const UsbProOnPty&) = delete;
    UsbProOnPty& operator=(const UsbProOnPty&) = delete;

    PtyWidget widget;
};
