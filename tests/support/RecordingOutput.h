#pragma once

#include "engine/OutputRouting.h"

#include <QStringList>

// Records the engine's calls into the output layer.
class RecordingOutput : public OutputRouting {
public:
    void sendOutput() override { calls << "send"; }
    void openOutputDevice() override { calls << "open"; }
    void closeOutputDevice() override { calls << "close"; }
    void startOutputTick() override { calls << "tick"; }
    QStringList calls;
};
