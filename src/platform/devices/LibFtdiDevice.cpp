#include "platform/devices/LibFtdiDevice.h"

#include "platform/devices/SysfsUsbTty.h"

#include <QDir>
#include <QFileInfo>
#include <ftdi.h>
#include <libusb.h>
#include <vector>

namespace {

constexpr int kNotOpen = -1000;
constexpr int kNoSuchDevice = -1001;
constexpr int kBadArgument = -1002;
// A frame of 513 bytes takes about 23 ms on the wire; a write that hangs far longer than that
// means the device is gone, and the GUI thread must not wait the library's default 5 s for it.
constexpr int kWriteTimeoutMs = 500;

ftdi_bits_type bitsOf(int dataBits) { return dataBits == 7 ? BITS_7 : BITS_8; }

ftdi_stopbits_type stopBitsOf(int stopBits) { return stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1; }

ftdi_parity_type parityOf(FtdiDevice::Parity parity)
{
    switch (parity) {
    case FtdiDevice::Parity::Odd:
        return ODD;
    case FtdiDevice::Parity::Even:
        return EVEN;
    case FtdiDevice::Parity::None:
        break;
    }
    return NONE;
}

// The path of the tty the kernel's serial driver made for the device, or empty.
QString ttyPathOf(libusb_device* device)
{
    // USB allows at most 7 tiers, so a path has at most 7 ports.
    std::uint8_t portNumbers[7] = {};
    const int count = libusb_get_port_numbers(device, portNumbers, int(sizeof portNumbers));
    if (count <= 0)
        return {};
    const std::vector<int> ports(portNumbers, portNumbers + count);
    const QString tty = SysfsUsbTty::ttyName(QString::fromLatin1(SysfsUsbTty::kUsbDevicesFolder),
                                             libusb_get_bus_number(device), ports);
    return tty.isEmpty() ? QString() : QStringLiteral("/dev/") + tty;
}

QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

LibFtdiDevice::~LibFtdiDevice() { close(); }

bool LibFtdiDevice::namesDmxUsbPro(const QString& productString)
{
    return productString.simplified().contains(QLatin1String("DMX USB PRO"), Qt::CaseInsensitive);
}

bool LibFtdiDevice::sameDevice(const QString& path, const QString& otherPath)
{
    if (path.isEmpty() || otherPath.isEmpty())
        return false;
    return canonicalPath(path) == canonicalPath(otherPath);
}

bool LibFtdiDevice::mayDriveWithRawDmx(const QString& productString, const QString& ttyPath,
                                       const QString& serialDeviceInUse)
{
    return !namesDmxUsbPro(productString) && !sameDevice(ttyPath, serialDeviceInUse);
}

int LibFtdiDevice::openFirst()
{
    if (ftdi_)
        close();
    ftdi_ = ftdi_new();
    if (!ftdi_)
        return kNotOpen;
    // Give the kernel's serial driver the chip back when we let go of it.
    ftdi_->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;

    const QString serialInUse = serialDeviceInUse_ ? serialDeviceInUse_() : QString();
    ftdi_device_list* list = nullptr;
    int status = kNoSuchDevice;
    if (ftdi_usb_find_all(ftdi_, &list, kVendorId, kProductId) > 0) {
        for (ftdi_device_list* entry = list; entry; entry = entry->next) {
            char product[128] = {};
            // A device whose strings cannot be read cannot be opened either (no access).
            if (ftdi_usb_get_strings(ftdi_, entry->dev, nullptr, 0, product, sizeof product, nullptr, 0) < 0)
                continue;
            const QString ttyPath = serialInUse.isEmpty() ? QString() : ttyPathOf(entry->dev);
            if (!mayDriveWithRawDmx(QString::fromLatin1(product), ttyPath, serialInUse))
                continue;
            status = ftdi_usb_open_dev(ftdi_, entry->dev);
            break;
        }
    }
    if (list)
        ftdi_list_free(&list);
    if (status != 0) {
        ftdi_free(ftdi_);
        ftdi_ = nullptr;
        return status;
    }
    ftdi_->usb_write_timeout = kWriteTimeoutMs;
    return 0;
}

int LibFtdiDevice::reset() { return ftdi_ ? ftdi_usb_reset(ftdi_) : kNotOpen; }

int LibFtdiDevice::setBaudRate(int baud) { return ftdi_ ? ftdi_set_baudrate(ftdi_, baud) : kNotOpen; }

int LibFtdiDevice::setDataCharacteristics(int dataBits, int stopBits, Parity parity)
{
    if (!ftdi_)
        return kNotOpen;
    if ((dataBits != 7 && dataBits != 8) || (stopBits != 1 && stopBits != 2))
        return kBadArgument;
    dataBits_ = dataBits;
    stopBits_ = stopBits;
    parity_ = parity;
    return setLine(false);
}

int LibFtdiDevice::setLine(bool breakOn)
{
    if (!ftdi_)
        return kNotOpen;
    // The chip sets the break with the same request as the line format, so the format is repeated.
    return ftdi_set_line_property2(ftdi_, bitsOf(dataBits_), stopBitsOf(stopBits_), parityOf(parity_),
                                   breakOn ? BREAK_ON : BREAK_OFF);
}

int LibFtdiDevice::disableFlowControl()
{
    return ftdi_ ? ftdi_setflowctrl(ftdi_, SIO_DISABLE_FLOW_CTRL) : kNotOpen;
}

int LibFtdiDevice::clearRts() { return ftdi_ ? ftdi_setrts(ftdi_, 0) : kNotOpen; }

int LibFtdiDevice::purge(Buffer buffer)
{
    if (!ftdi_)
        return kNotOpen;
    return buffer == Buffer::Transmit ? ftdi_tcoflush(ftdi_) : ftdi_tciflush(ftdi_);
}

int LibFtdiDevice::breakOn() { return setLine(true); }

int LibFtdiDevice::breakOff() { return setLine(false); }

int LibFtdiDevice::write(const std::uint8_t* data, int count)
{
    if (!ftdi_)
        return kNotOpen;
    const int written = ftdi_write_data(ftdi_, data, count);
    if (written < 0)
        return written;
    return written == count ? 0 : kNoSuchDevice;
}

int LibFtdiDevice::close()
{
    if (!ftdi_)
        return kNotOpen;
    const int status = ftdi_usb_close(ftdi_);
    ftdi_free(ftdi_);
    ftdi_ = nullptr;
    return status;
}
