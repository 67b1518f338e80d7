#pragma once

// What the engine needs of the output layer: hand over a computed frame, open and close the
// selected device, start the periodic output tick.
class OutputRouting {
public:
    virtual ~OutputRouting() = default;
    virtual void sendOutput() = 0;
    virtual void openOutputDevice() = 0;
    virtual void closeOutputDevice() = 0;
    virtual void startOutputTick() = 0;
};
