#pragma once

#include <memory>

class Clock;
class Console;
class DeviceOutputView;
class DialogService;
class OutputDispatch;
class QtSerialPort;
class UsbProDriver;

// The DMX USB Pro as the program runs it: the driver on the machine's serial ports (named by
// LANTERNWORKS_SERIAL_DEVICE), registered with the dispatch under "DMXUSBpro".
class UsbProDevice {
public:
    UsbProDevice(OutputDispatch& dispatch, Console& console, DeviceOutputView& monitor, DialogService& dialogs,
                 Clock& clock);
    ~UsbProDevice();

    UsbProDriver& driver() { return *driver_; }

private:
    std::unique_ptr<QtSerialPort> port_;
    std::unique_ptr<QtSerialPort> probe_;
    std::unique_ptr<UsbProDriver> driver_;
};
