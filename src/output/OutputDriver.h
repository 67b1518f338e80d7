#pragma once

// One output device's driver, as the dispatch sees it.
class OutputDriver {
public:
    virtual ~OutputDriver() = default;
    virtual void open() = 0;
    virtual void close() = 0;
    // Hands over the frame the mixer just computed (the console's dmxOut).
    virtual void send() = 0;
    // Work of one output tick after the mixer ran (a driver that makes the DMX signal itself
    // transmits here).
    virtual void tick() {}
};
