#pragma once

#include "support/FakePlatform.h"
#include "support/UsbProOnPty.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A temporary working folder holding the demo show and its patch, left again afterwards.
struct DemoShowFolder {
    DemoShowFolder() : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
        for (const char* name : {"default.shw", "default.patch"})
            copied = QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/") + name, dir.filePath(name)) && copied;
    }
    ~DemoShowFolder() { QDir::setCurrent(previous); }
    QString showPath() const { return dir.filePath("default.shw"); }

    QTemporaryDir dir;
    QString previous;
    bool copied = true;
};

// The fakes of a whole console in this process that loads the demo show at start and puts its
// frames out through a DMX USB Pro on a pseudo-terminal.
struct DemoShowOnUsbPro {
    bool ready() const { return usbPro.widget.ok() && folder.copied; }

    FakePlatform fakes;
    UsbProOnPty usbPro{fakes.settings};
    DemoShowFolder folder;
    const PtyWidget& widget = usbPro.widget;
    const QString show = folder.showPath();
};
