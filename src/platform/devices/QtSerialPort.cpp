#include "platform/devices/QtSerialPort.h"

#include <QElapsedTimer>
#include <QtGlobal>

QtSerialPort::QtSerialPort(QString pattern) : pattern_(std::move(pattern))
{
    // Bytes arriving while nobody reads them (all through output) are taken in by the event loop;
    // only the newest are kept. (A read buffer limit on the port itself would make writes fail
    // while input waits.)
    QObject::connect(&port_, &QSerialPort::readyRead, [this] { dropOldInput(); });
}

void QtSerialPort::dropOldInput()
{
    const qint64 excess = port_.bytesAvailable() - kReadBufferBytes;
    if (excess > 0)
        port_.skip(excess);
}

QString QtSerialPort::patternFromEnvironment()
{
    const QString pattern = qEnvironmentVariable("LANTERNWORKS_SERIAL_DEVICE");
    return pattern.isEmpty() ? QStringLiteral("/dev/ttyUSB%1") : pattern;
}

QString QtSerialPort::deviceName(const QString& pattern, int portNumber)
{
    QString name = pattern;
    return name.replace(QLatin1String("%1"), QString::number(portNumber - 1));
}

void QtSerialPort::setPortNumber(int number)
{
    if (!port_.isOpen())
        number_ = number;
}

QString QtSerialPort::devicePath() const
{
    // QSerialPort looks a bare name ("ttyUSB0") up in /dev.
    const QString name = deviceName(pattern_, number_);
    return name.contains(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

bool QtSerialPort::open()
{
    if (port_.isOpen())
        return true;
    port_.setPortName(deviceName(pattern_, number_));
    if (!port_.open(QIODevice::ReadWrite)) {
        port_.clearError();
        return false;
    }
    const bool configured = port_.setBaudRate(QSerialPort::Baud115200) &&
                            port_.setDataBits(QSerialPort::Data8) && port_.setParity(QSerialPort::NoParity) &&
                            port_.setStopBits(QSerialPort::TwoStop) &&
                            port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        port_.close();
        port_.clearError();
        return false;
    }
    return true;
}

void QtSerialPort::close()
{
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

bool QtSerialPort::write(const QByteArray& bytes)
{
    if (!port_.isOpen())
        return false;
    if (port_.write(bytes) != bytes.size()) {
        port_.clearError();
        return false;
    }
    while (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(kWriteTimeoutMs)) {
            port_.clearError();
            return false;
        }
    }
    return true;
}

void QtSerialPort::collectInput()
{
    if (!port_.isOpen())
        return;
    // A zero wait reads what the system holds for the port without blocking; it ends with a
    // timeout error once nothing more is there, which is not a fault of the port. A device that
    // sends without pause would keep it going: the time budget ends it.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kCollectBudgetMs && port_.waitForReadyRead(0)) {
    }
    port_.clearError();
    dropOldInput();
}

int QtSerialPort::bytesAvailable()
{
    collectInput();
    return int(port_.bytesAvailable());
}

QByteArray QtSerialPort::readAll()
{
    collectInput();
    return port_.readAll();
}
