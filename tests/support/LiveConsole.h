#pragma once

#include "ConsoleProgram.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/UsbProFrames.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

// The whole console on the demo show, its frames going to a DMX USB Pro on a pseudo-terminal.
struct LiveConsole {
    DemoShowOnUsbPro rig;
    ConsoleProgram program{rig.fakes.platform()};

    bool start()
    {
        if (!rig.ready())
            return false;
        program.start();
        return QTest::qWaitFor(
            [this] {
                const QWidget* run = window(window_names::kRunConsole);
                return run && run->isVisible() && !usbpro_frames::framesIn(rig.widget.received()).isEmpty();
            },
            20000);
    }
    ~LiveConsole()
    {
        program.windows().requestClose();
        if (!QTest::qWaitFor([this] { return !program.windows().fadersWindow(); }, 10000))
            qWarning("the console did not close");
        program.finish();
    }
    QWidget* window(const char* name) { return program.windows().window(QString::fromLatin1(name)); }
    void menu(const char* item)
    {
        program.windows().fadersWindow()->findChild<QAction*>(QLatin1String(item))->trigger();
    }
    // The last frame on the wire once two more frames have followed whatever was done before.
    QByteArray settledFrame() const
    {
        const qsizetype sent = rig.widget.received().size();
        if (!QTest::qWaitFor(
                [&] { return rig.widget.received().size() >= sent + 2 * usbpro_frames::kFrameSize; }, 5000))
            return {};
        return usbpro_frames::lastFrame(rig.widget.received());
    }
    // Types the command into the command window and presses Enter, as the operator does.
    void type(const QString& command)
    {
        if (!window(window_names::kCommandLine) || !window(window_names::kCommandLine)->isVisible())
            menu("mnuCommandLine");
        auto* text =
            window(window_names::kCommandLine)->findChild<QPlainTextEdit*>(QStringLiteral("txtCommand"));
        QTest::keyClicks(text, command);
        QTest::keyClick(text, Qt::Key_Return);
    }
    // "window/control" shows: its text, or for an option "checked"/"clear".
    QString shown(const QString& where)
    {
        const QStringList parts = where.split(u'/');
        const QWidget* w = window(parts[0].toLatin1().constData());
        const QObject* control = w ? w->findChild<QObject*>(parts[1]) : nullptr;
        if (!control)
            return QStringLiteral("(missing)");
        if (const auto* option = qobject_cast<const QRadioButton*>(control))
            return option->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
        return control->property("text").toString();
    }
};
