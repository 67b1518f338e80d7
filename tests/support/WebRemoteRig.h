#pragma once

#include "engine/Console.h"
#include "platform/web/QtWebRemoteServer.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"
#include "webremote/WebPage.h"
#include "windows/WebRemote.h"

// A console with the web remote as the program assembles it, on the real server, without windows.
template <typename ClockType> struct WebRemoteRig {
    explicit WebRemoteRig(WebServerLimits limits = {}) : server{web_page::folder(), limits} {}

    // Turns the web remote on for this computer only, on a free port; says what could not be done.
    QString turnOn()
    {
        WebRemoteSettings s;
        s.enabled = true;
        s.port = 0;
        return web.apply(s);
    }

    ClockType clock;
    MemorySettings settings;
    ScriptedDialogs dialogs;
    Console console;
    RunConsole run{console, clock, dialogs};
    SubmasterBank submasters{console, dialogs};
    QtWebRemoteServer server;
    WebRemote web{console, run, submasters, settings, clock, server};
};
