#pragma once

#include <QString>

// The part of the output monitor that the output drivers write: the device-output line (the bytes
// a driver last produced, as hex) and the monitor's caption naming the device in use.
class DeviceOutputView {
public:
    virtual ~DeviceOutputView() = default;
    // The monitor's "Device Output" check: drivers build the line only while it is on.
    virtual bool deviceOutputOn() const = 0;
    virtual void setDeviceOutputLine(const QString& text) = 0;
    virtual void setMonitorCaption(const QString& caption) = 0;
};
