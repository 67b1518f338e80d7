#include "output/OutputDispatch.h"

#include "engine/Console.h"
#include "output/OutputDriver.h"

OutputDispatch::OutputDispatch(Console& console, QObject* parent) : QObject(parent), console_(console)
{
    timer_.setObjectName(QStringLiteral("DMXtimer"));
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &OutputDispatch::runOutputTick);
}

void OutputDispatch::registerDriver(const QString& deviceType, OutputDriver* driver)
{
    drivers_[deviceType] = driver;
}

OutputDriver* OutputDispatch::selected() const
{
    const auto it = drivers_.find(console_.deviceType);
    return it == drivers_.end() ? nullptr : it->second;
}

void OutputDispatch::sendOutput()
{
    if (!selected())
        return;
    pending_ = true;
    if (flushQueued_)
        return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued_ = false;
            flushOutput();
        },
        Qt::QueuedConnection);
}

void OutputDispatch::flushOutput()
{
    if (!pending_)
        return;
    // Cleared first: a driver's send may open a message box, whose event loop runs further ticks.
    pending_ = false;
    if (OutputDriver* driver = selected())
        driver->takeFrame(frameOf(console_));
}

void OutputDispatch::openOutputDevice()
{
    if (OutputDriver* driver = selected()) {
        driver->open();
        // The driver's opening frame goes out with the levels mixed before the frame is cleared.
        flushOutput();
        if (console_.deviceType == QLatin1String(kOpenDmxUsb))
            startOutputTick();
    }
    console_.clearOutput();
}

void OutputDispatch::closeOutputDevice()
{
    // A frame the mixer computed before the close (Exit's blackout) still goes out first, to the
    // device and to the network outputs beside it, which would otherwise take it only at a tick.
    flushOutput();
    if (tickSink_)
        tickSink_->takeFrame(frameOf(console_));
    if (OutputDriver* driver = selected())
        driver->close();
}

void OutputDispatch::startOutputTick() { timer_.start(); }

void OutputDispatch::stopOutputTick() { timer_.stop(); }

void OutputDispatch::runOutputTick()
{
    console_.updateLevels();
    flushOutput();
    if (OutputDriver* driver = selected())
        driver->tick();
    if (tickSink_)
        tickSink_->takeFrame(frameOf(console_));
}
