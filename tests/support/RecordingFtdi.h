#pragma once

#include "platform/FtdiDevice.h"
#include "support/ManualMicroTimer.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// An FTDI device that records every call by name ("open", "reset", "baud 250000", "line 8 2 0",
// "flow off", "clrRts", "purge tx", "purge rx", "breakOn", "breakOff", "write 1", "write 512",
// "close") with the bytes written, and fails a call when told to. With a timer it also records when
// each call began and ended, every call taking callUs microseconds.
class RecordingFtdi : public FtdiDevice {
public:
    struct Timing {
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };

    int openFirst() override { return call("open"); }
    int reset() override { return call("reset"); }
    int setBaudRate(int baud) override { return call(QStringLiteral("baud %1").arg(baud)); }
    int setDataCharacteristics(int bits, int stopBits, Parity parity) override
    {
        return call(QStringLiteral("line %1 %2 %3").arg(bits).arg(stopBits).arg(int(parity)));
    }
    int disableFlowControl() override { return call("flow off"); }
    int clearRts() override { return call("clrRts"); }
    int purge(Buffer buffer) override { return call(buffer == Buffer::Transmit ? "purge tx" : "purge rx"); }
    int breakOn() override { return call("breakOn"); }
    int breakOff() override { return call("breakOff"); }
    int write(const std::uint8_t* data, int count) override
    {
        const int status = call(QStringLiteral("write %1").arg(count));
        if (status == 0)
            written << QByteArray(reinterpret_cast<const char*>(data), count);
        return status;
    }
    int close() override { return call("close"); }

    // Status for every later call of that name (0 again to heal it).
    QMap<QString, int> failures;
    QStringList calls;
    QList<QByteArray> written;
    ManualMicroTimer* timer = nullptr;
    std::int64_t callUs = 0;
    QList<Timing> timings;

    void clear()
    {
        calls.clear();
        written.clear();
        timings.clear();
    }

private:
    int call(const QString& name)
    {
        calls << name;
        Timing timing;
        if (timer) {
            timing.begin = timer->now;
            timer->now += callUs;
            timing.end = timer->now;
        }
        timings << timing;
        return failures.value(name, 0);
    }
};
