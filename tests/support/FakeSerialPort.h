#pragma once

#include "platform/SerialPort.h"

#include <QByteArray>
#include <functional>
#include <map>
#include <set>

// The serial ports of a pretend machine: which port numbers exist, what the device on each
// answers, every byte written to each. A port is held by one FakeSerialPort at a time, as a real
// serial device is.
struct FakeSerialBus {
    std::set<int> present;
    // Called with every write to the port; what it returns arrives as the device's answer.
    std::map<int, std::function<QByteArray(const QByteArray&)>> devices;
    std::map<int, QByteArray> written;
    // Ports whose device no longer takes data (pulled out while open).
    std::set<int> refusingWrites;
    std::set<int> held;
    int opens = 0;

    // The device on `port` answers a serial number request with `reply`.
    void answerSerialRequests(int port, QByteArray reply)
    {
        devices[port] = [reply](const QByteArray& bytes) {
            return bytes == QByteArray::fromHex("7E0A010000E7") ? reply : QByteArray();
        };
    }
    // The device is pulled out: writes fail and the port no longer opens.
    void unplug(int port)
    {
        present.erase(port);
        refusingWrites.insert(port);
    }
    void plugIn(int port)
    {
        present.insert(port);
        refusingWrites.erase(port);
    }
};

class FakeSerialPort : public SerialPort {
public:
    explicit FakeSerialPort(FakeSerialBus& bus) : bus_(bus) {}

    int portNumber() const override { return number_; }
    void setPortNumber(int number) override
    {
        if (!open_)
            number_ = number;
    }
    QString devicePath() const override { return QStringLiteral("/dev/fake%1").arg(number_); }
    bool open() override
    {
        if (open_)
            return true;
        if (!bus_.present.count(number_) || bus_.held.count(number_))
            return false;
        open_ = true;
        bus_.held.insert(number_);
        ++bus_.opens;
        input_.clear();
        return true;
    }
    bool isOpen() const override { return open_; }
    void close() override
    {
        if (open_)
            bus_.held.erase(number_);
        open_ = false;
    }
    bool write(const QByteArray& bytes) override
    {
        if (!open_ || bus_.refusingWrites.count(number_))
            return false;
        bus_.written[number_] += bytes;
        const auto device = bus_.devices.find(number_);
        if (device != bus_.devices.end())
            input_ += device->second(bytes);
        return true;
    }
    int bytesAvailable() override { return int(input_.size()); }
    QByteArray readAll() override
    {
        QByteArray all;
        all.swap(input_);
        return all;
    }

private:
    FakeSerialBus& bus_;
    int number_ = 1;
    bool open_ = false;
    QByteArray input_;
};
