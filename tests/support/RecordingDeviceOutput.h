#pragma once

#include "output/DeviceOutputView.h"

#include <QStringList>

// The output monitor as the drivers see it: records the device-output lines and captions.
class RecordingDeviceOutput : public DeviceOutputView {
public:
    bool deviceOutputOn() const override { return on; }
    void setDeviceOutputLine(const QString& text) override
    {
        line = text;
        ++lineWrites;
    }
    void setMonitorCaption(const QString& text) override { captions << text; }

    bool on = true;
    QString line;
    int lineWrites = 0;
    QStringList captions;
};
