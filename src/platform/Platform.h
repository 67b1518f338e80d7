#pragma once

class DialogService;
class SettingsStore;
class Clock;
class HelpViewer;
class Printer;
class MidiPorts;
class OscServer;

// The platform services one console runs on: the real ones in the program, fakes in tests.
struct Platform {
    DialogService& dialogs;
    SettingsStore& settings;
    Clock& clock;
    HelpViewer& help;
    Printer& printer;
    MidiPorts& midi;
    OscServer& osc;
};
