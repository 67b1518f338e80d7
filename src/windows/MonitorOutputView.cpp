#include "windows/MonitorOutputView.h"

#include "windows/OutputMonitorWindow.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

DeviceOutputView* MonitorOutputView::monitor() const
{
    return qobject_cast<OutputMonitorWindow*>(
        windows_.ensureWindow(QString::fromLatin1(window_names::kOutputMonitor)));
}

bool MonitorOutputView::deviceOutputOn() const
{
    const DeviceOutputView* view = monitor();
    return view && view->deviceOutputOn();
}

void MonitorOutputView::setDeviceOutputLine(const QString& text)
{
    // A monitor made anew starts with an empty line: no window is made only to clear it.
    if (text.isEmpty() && !windows_.window(QString::fromLatin1(window_names::kOutputMonitor)))
        return;
    if (DeviceOutputView* view = monitor())
        view->setDeviceOutputLine(text);
}

void MonitorOutputView::setMonitorCaption(const QString& caption)
{
    if (DeviceOutputView* view = monitor())
        view->setMonitorCaption(caption);
}
