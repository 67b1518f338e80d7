#pragma once

#include "engine/Console.h"
#include "output/DeviceDialogLogic.h"
#include "output/OlaOutput.h"
#include "output/OutputDispatch.h"
#include "output/SacnOutput.h"
#include "output/UsbProDriver.h"
#include "platform/OlaLink.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/RecordingUdpSocket.h"
#include "support/ScriptedDialogs.h"

// An OLA link to a daemon that is never there.
struct RefusingOlaLink : OlaLink {
    bool connect(std::uint16_t) override { return false; }
    void disconnect() override {}
    bool send(unsigned, const std::uint8_t*, int) override { return false; }
};

// The device dialog's logic with the sACN and OLA outputs, the DMX USB Pro driver on fakes behind
// it; nothing reaches a network or a daemon (the OLA link refuses every connection).
struct DeviceDialogRig {
    Console console;
    FakeSerialBus bus;
    FakeSerialPort port{bus};
    FakeSerialPort probe{bus};
    RecordingDeviceOutputView monitor;
    ScriptedDialogs dialogs;
    ManualClock clock;
    MemorySettings settings;
    RecordingUdpSocket socket;
    OutputDispatch dispatch{console};
    UsbProDriver driver{console, port, probe, monitor, dialogs, clock};
    SacnOutput sacn{socket, dialogs, clock, settings};
    RefusingOlaLink olaLink;
    OlaOutput ola{olaLink, dialogs, settings};
    DeviceDialogLogic logic{console, dispatch, driver, dialogs};

    DeviceDialogRig()
    {
        socket.interfaces = QStringList{QStringLiteral("eth0")};
        console.setOutputRouting(&dispatch);
        logic.setSacnControl(&sacn);
        logic.setOlaOutput(&ola);
        dispatch.registerDriver(QString::fromLatin1(kOlaDaemon), &ola);
        logic.aboutToShow();
    }
};
