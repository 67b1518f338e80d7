#pragma once

#include "output/OutputDriver.h"

#include <array>
#include <cstdint>
#include <optional>

class Clock;
class Console;
class DeviceOutputView;
class DialogService;
class FtdiDevice;
class MicroTimer;

// The Enttec Open DMX USB: the console makes the DMX-512 signal itself. Each mixer run stages a
// copy of the frame; each output tick sends break, mark after break, start code and 512 slots.
// A write that fails (the interface was pulled out) is reported once; the driver then lets go of
// the device and tries to open it again about once a second, resuming output when it is back.
class OpenDmxDriver : public OutputDriver {
public:
    static constexpr int kSlots = 512;
    static constexpr int kBaudRate = 250000;
    // Above the DMX512-A minimums of 92 and 12 microseconds, with margin for the receivers.
    static constexpr std::int64_t kBreakUs = 110;
    static constexpr std::int64_t kMarkAfterBreakUs = 16;
    static constexpr std::int64_t kReopenIntervalMs = 1000;

    OpenDmxDriver(Console& console, FtdiDevice& device, DialogService& dialogs, Clock& clock,
                  MicroTimer& timer);

    // The output monitor, when there is one (it may come and go).
    void setDeviceOutputView(DeviceOutputView* view) { view_ = view; }

    void open() override { initOpenDmx(); }
    void close() override { closeOpenDmx(); }
    void send() override;
    void tick() override { writeOpenDmx(); }

    void initOpenDmx();
    void closeOpenDmx();
    // Copies the 512 slot levels (slot 1 first) and shows them on the output monitor.
    void stageOpenDmx(const std::uint8_t* levels);
    void writeOpenDmx();

    bool isOpen() const { return openDmxOpened_; }
    // True while a lost device is being looked for again.
    bool reopening() const { return reopenAtMs_.has_value(); }
    const std::array<std::uint8_t, kSlots>& stagedFrame() const { return openDmxFrame_; }

private:
    // Opens and configures the device; on failure the messages go out only when `report` is set.
    bool configure(bool report);
    // Sends one frame; the failure message when a write failed, else nullptr.
    const char* transmitFrame();
    void waitOut(std::int64_t sinceUs, std::int64_t minimumUs);
    void deviceLost();
    void tryReopen();
    void opened();

    Console& console_;
    FtdiDevice& device_;
    DialogService& dialogs_;
    Clock& clock_;
    MicroTimer& timer_;
    DeviceOutputView* view_ = nullptr;

    bool openDmxOpened_ = false;
    std::array<std::uint8_t, kSlots> openDmxFrame_{};
    std::uint8_t startCode_ = 0;
    std::optional<std::int64_t> reopenAtMs_;
    // A write failure was reported and no frame has gone out since.
    bool failureReported_ = false;
};
