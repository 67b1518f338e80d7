#pragma once

#include "output/DeviceOutputView.h"

class WindowSet;

// What the output drivers write into the output monitor, whichever monitor window exists now.
// The monitor may have been closed; a driver's write creates it again, hidden, in its initial
// state, as any use of a closed window does.
class MonitorOutputView : public DeviceOutputView {
public:
    explicit MonitorOutputView(WindowSet& windows) : windows_(windows) {}

    bool deviceOutputOn() const override;
    void setDeviceOutputLine(const QString& text) override;
    void setMonitorCaption(const QString& caption) override;

private:
    DeviceOutputView* monitor() const;
    WindowSet& windows_;
};
