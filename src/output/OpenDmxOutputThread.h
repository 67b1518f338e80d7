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

    OpenDmxOutputThread(OpenDmxOutputLoop& loop, MicroTimer& timer);
    ~OpenDmxOutputThread();
    OpenDmxOutputThread(const OpenDmxOutputThread&) = delete;
    OpenDmxOutputThread& operator=(const OpenDmxOutputThread&) = delete;

    // Stopping lets the frame on the wire finish (no frame is ever cut short), sends the newest
    // frame if it has not gone out yet, and joins the thread.
    void stop();

private:
    void run();

    OpenDmxOutputLoop& loop_;
    MicroTimer& timer_;
    std::atomic<bool> stopRequested_{false};
    std::thread thread_;
};
