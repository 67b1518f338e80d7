#include "output/UsbProDevice.h"

#include "output/OutputDispatch.h"
#include "output/UsbProDriver.h"
#include "platform/devices/QtSerialPort.h"

UsbProDevice::UsbProDevice(OutputDispatch& dispatch, Console& console, DeviceOutputView& monitor,
                           DialogService& dialogs, Clock& clock)
    : port_(std::make_unique<QtSerialPort>()), probe_(std::make_unique<QtSerialPort>()),
      driver_(std::make_unique<UsbProDriver>(console, *port_, *probe_, monitor, dialogs, clock))
{
    dispatch.registerDriver(QString::fromLatin1(kDmxUsbPro), driver_.get());
}

UsbProDevice::~UsbProDevice() = default;
