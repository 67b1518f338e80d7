#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class MicroTimer;
class OpenDmxOutputLoop;

// Runs the Open DMX USB output loop on a thread of its own, so that frames go out back to back at
// a steady rate whatever the window thread is doing.
class OpenDmxOutputThread {
public:
    // How soon a stop is noticed while the thread waits for its next frame.
    static constexpr std::int64_t kWaitSliceUs = 2000;

    // Real-time scheduling makes the frames steady on a busy machine. It is asked for and taken
    // only where the system grants it (root, or a real-time limit for the user); otherwise the
    // thread runs as any other.
    enum class Scheduling { Normal, RealTimeIfPermitted };
    static constexpr int kRealTimePriority = 20;

    OpenDmxOutputThread(OpenDmxOutputLoop& loop, MicroTimer& timer,
                        Scheduling scheduling = Scheduling::Normal);
    ~OpenDmxOutputThread();
    OpenDmxOutputThread(const OpenDmxOutputThread&) = delete;
    OpenDmxOutputThread& operator=(const OpenDmxOutputThread&) = delete;

    // Stopping lets the frame on the wire finish (no frame is ever cut short), sends the newest
    // frame if it has not gone out yet, and joins the thread.
    void stop();
    // The thread was granted real-time scheduling (known once it has started).
    bool realTime() const { return realTime_.load(); }

private:
    void run();
    void askForRealTime();

    OpenDmxOutputLoop& loop_;
    MicroTimer& timer_;
    const Scheduling scheduling_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> realTime_{false};
    std::thread thread_;
};
