#pragma once

#include "output/FrameHandover.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Everything the window thread and the Open DMX output thread share, and nothing else: the frame
// handed to the output thread, the frame it sent last, its count of frames sent, and what it
// reports for the window thread to show.
class OpenDmxExchange {
public:
    struct Report {
        enum class Kind {
            // A write failed and the device was let go; `failure` is the write's message, and
            // `newFailure` is false while the same failure goes on (no frame went out since the last).
            DeviceLost,
            // A lost device was opened again.
            DeviceBack,
        };
        Kind kind = Kind::DeviceLost;
        const char* failure = nullptr;
        bool newFailure = false;
    };

    // Window thread to output thread: the newest frame the console computed.
    FrameHandover staged;
    // Output thread to window thread: the frame that went out last.
    FrameHandover sent;
    // Frames that went out, counted by the output thread.
    std::atomic<std::uint64_t> framesSent{0};

    // Set before the output thread starts; called on the output thread after each report, so that
    // the window thread comes to take it.
    void setWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }

    // Output thread.
    void report(const Report& report);
    // Window thread: the reports not taken yet, oldest first.
    std::vector<Report> takeReports();

private:
    std::mutex mutex_;
    std::vector<Report> reports_;
    std::function<void()> wakeUp_;
};
