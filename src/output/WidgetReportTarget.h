#pragma once

#include <QString>

// Where the DMX USB Pro driver shows what widgets answered: the device dialog's info line, its
// result line and its list of ports found.
class WidgetReportTarget {
public:
    virtual ~WidgetReportTarget() = default;
    virtual void setInfoText(const QString& text) = 0;
    virtual void setResultText(const QString& text) = 0;
    // One entry of the list of ports found; `port` is the entry's item data.
    virtual void addFoundPort(const QString& text, int port) = 0;
};
