#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

// A DMX USB Pro on the far side of a real pseudo-terminal, for tests of the serial path. It runs
// on its own thread like a device would, records every byte the console sends, and answers the
// Get Widget Serial Number request with `serialReply`.
class PtyWidget {
public:
    PtyWidget()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        slavePath_ = QString::fromLocal8Bit(ptsname(master_));
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    ~PtyWidget() { unplug(); }
    PtyWidget(const PtyWidget&) = delete;
    PtyWidget& operator=(const PtyWidget&) = delete;

    bool ok() const { return !slavePath_.isEmpty(); }
    // The device the console opens, e.g. /dev/pts/4.
    QString slavePath() const { return slavePath_; }

    // Closes the device's side, as pulling the widget's cable does.
    void unplug()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    QByteArray received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    QByteArray takeReceived()
    {
        std::lock_guard lock(mutex_);
        QByteArray all;
        all.swap(received_);
        return all;
    }
    // Waits (in wall time: a real device path) until at least `count` bytes have arrived.
    bool waitForReceived(int count, int timeoutMs = 5000) const
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return received_.size() >= count; });
    }

    std::atomic<bool> answering{true};
    QByteArray serialReply = QByteArray::fromHex("7E0A040056341200E7");

    // Makes the device send `pattern` over and over, as fast as the line takes it, as a faulty
    // device (or something else on the port) might. It stops by itself after `limitBytes` or
    // `limitMs`, whichever comes first, or at stopBabbling().
    void startBabbling(const QByteArray& pattern, qint64 limitBytes = 1LL << 30, int limitMs = 20000)
    {
        {
            std::lock_guard lock(mutex_);
            babblePattern_ = pattern;
            babbleLimitBytes_ = limitBytes;
            babbleUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        }
        babbled_ = 0;
        babbling_ = true;
    }
    void stopBabbling() { babbling_ = false; }
    // Bytes the device managed to send while babbling.
    qint64 babbled() const { return babbled_; }

private:
    void run()
    {
        QByteArray pending;
        while (!stop_) {
            if (babbling_)
                babble();
            pollfd fd{master_, short(POLLIN | (babbling_ ? POLLOUT : 0)), 0};
            const int ready = ::poll(&fd, 1, 20);
            if (ready <= 0 || !(fd.revents & POLLIN))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                // Nobody has the device open (EIO): wait for the console to open it.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            {
                std::lock_guard lock(mutex_);
                received_.append(buffer, n);
            }
            arrived_.notify_all();
            pending.append(buffer, n);
            answerRequests(pending);
        }
    }

    // Writes as much of the pattern as the line takes now, without waiting.
    void babble()
    {
        QByteArray chunk;
        {
            std::lock_guard lock(mutex_);
            if (babbled_ >= babbleLimitBytes_ || std::chrono::steady_clock::now() >= babbleUntil_ ||
                babblePattern_.isEmpty()) {
                babbling_ = false;
                return;
            }
            while (chunk.size() < 4096)
                chunk += babblePattern_;
        }
        const ssize_t n = ::write(master_, chunk.constData(), std::size_t(chunk.size()));
        if (n > 0)
            babbled_ += n;
    }

    // Takes whole messages off the front of `pending` and answers the serial number request.
    void answerRequests(QByteArray& pending)
    {
        for (;;) {
            const qsizetype start = pending.indexOf(char(0x7E));
            if (start < 0) {
                pending.clear();
                return;
            }
            pending.remove(0, start);
            if (pending.size() < 4)
                return;
            const int length = std::uint8_t(pending[2]) | (std::uint8_t(pending[3]) << 8);
            if (pending.size() < 4 + length + 1)
                return;
            const bool request = std::uint8_t(pending[1]) == 0x0A;
            pending.remove(0, 4 + length + 1);
            if (request && answering)
                (void)!::write(master_, serialReply.constData(), std::size_t(serialReply.size()));
        }
    }

    int master_ = -1;
    QString slavePath_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    QByteArray received_;
    std::atomic<bool> babbling_{false};
    std::atomic<qint64> babbled_{0};
    QByteArray babblePattern_;
    qint64 babbleLimitBytes_ = 0;
    std::chrono::steady_clock::time_point babbleUntil_;
};
