#pragma once

#include <QByteArray>
#include <QString>

// One serial port, addressed by its number (1, 2, ...). Every operation reports failure by its
// result and never throws; a port that cannot be opened simply stays closed.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual int portNumber() const = 0;
    // Takes effect at the next open; a port that is open keeps the device it has.
    virtual void setPortNumber(int number) = 0;

    // The device the port opens (a path such as "/dev/ttyUSB0"); while open, the one it has open.
    virtual QString devicePath() const = 0;

    virtual bool open() = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Writes all bytes before returning; false when the device did not take them.
    virtual bool write(const QByteArray& bytes) = 0;
    // Number of bytes received so far and not yet read.
    virtual int bytesAvailable() = 0;
    // Everything received so far; empties the receive buffer. A port holds a bounded amount of
    // input and gathers it for a bounded time, so a device that never stops sending can neither
    // fill the memory nor hold the caller.
    virtual QByteArray readAll() = 0;
};
