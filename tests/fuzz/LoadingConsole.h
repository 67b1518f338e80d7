#pragma once

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "support/RecordingOutput.h"

// A console as a show or patch load finds it after start-up: 48 channels, an empty cue table, its
// output going nowhere.
struct LoadingConsole {
    RecordingOutput output;
    Console console;
    LoadingConsole()
    {
        console.setOutputRouting(&output);
        console.setNumChannels(48);
        console.cueTable().resetCueTable();
    }
};
