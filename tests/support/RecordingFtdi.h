#pragma once

#include "platform/FtdiDevice.h"
#include "support/ManualMicroTimer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// An FTDI device that records every call by name ("open", "reset", "baud 250000", "line 8 2 0",
// "flow off", "clrRts", "purge tx", "purge rx", "breakOn", "breakOff", "write 1", "write 512",
// "close") with the bytes written and the thread it ran on, and fails a call when told to. With a
// timer it also records when each call began and ended, every call taking callUs microseconds
// unless given a duration of its own.
//
// It can hold the calls of some names until the test lets them through one by one, so that a test
// steps an output thread call by call. Safe to use from several threads.
class RecordingFtdi : public FtdiDevice {
public:
    struct Timing {
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };
    // How long waitForCalls waits at most: only reached when the awaited call never comes.
    static constexpr std::chrono::seconds kPatience{20};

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
        return call(QStringLiteral("write %1").arg(count),
                    QByteArray(reinterpret_cast<const char*>(data), count));
    }
    int close() override { return call("close"); }

    // Set before the device is used.
    ManualMicroTimer* timer = nullptr;
    std::int64_t callUs = 0;

    // Every later call of that name returns `status` (0 heals it).
    void fail(const QString& name, int status)
    {
        const std::lock_guard lock(mutex_);
        failures_[name] = status;
    }
    void healAll()
    {
        const std::lock_guard lock(mutex_);
        failures_.clear();
    }
    // Calls of that name take `us` on the timer.
    void setDuration(const QString& name, std::int64_t us)
    {
        const std::lock_guard lock(mutex_);
        durations_[name] = us;
    }

    // Calls of these names wait until the test lets them through.
    void holdAt(const QStringList& names)
    {
        const std::lock_guard lock(mutex_);
        held_ = QSet<QString>(names.begin(), names.end());
    }
    // Lets that many held calls through.
    void allow(int count)
    {
        const std::lock_guard lock(mutex_);
        permits_ += count;
        changed_.notify_all();
    }
    // Holds nothing any more.
    void release()
    {
        const std::lock_guard lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }
    // Waits until calls of that name have begun `count` times in all (held ones included).
    bool waitForCalls(const QString& name, int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return calls_.count(name) >= count; });
    }

    QStringList calls() const
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }
    // The bytes of each successful write, in order.
    QList<QByteArray> written() const
    {
        const std::lock_guard lock(mutex_);
        return written_;
    }
    QList<Timing> timings() const
    {
        const std::lock_guard lock(mutex_);
        return timings_;
    }
    QList<std::thread::id> threads() const
    {
        const std::lock_guard lock(mutex_);
        return threads_;
    }
    void clear()
    {
        const std::lock_guard lock(mutex_);
        calls_.clear();
        written_.clear();
        timings_.clear();
        threads_.clear();
    }

private:
    int call(const QString& name, const QByteArray& data = {})
    {
        std::unique_lock lock(mutex_);
        calls_ << name;
        threads_ << std::this_thread::get_id();
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_.contains(name) || permits_ > 0; });
        if (held_.contains(name))
            --permits_;
        Timing timing;
        if (timer) {
            const std::int64_t us = durations_.value(name, callUs);
            timing.begin = timer->now.fetch_add(us);
            timing.end = timing.begin + us;
        }
        timings_ << timing;
        const int status = failures_.value(name, 0);
        if (status == 0 && !data.isNull())
            written_ << data;
        return status;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QMap<QString, int> failures_;
    QMap<QString, std::int64_t> durations_;
    QSet<QString> held_;
    int permits_ = 0;
    QStringList calls_;
    QList<QByteArray> written_;
    QList<Timing> timings_;
    QList<std::thread::id> threads_;
};
