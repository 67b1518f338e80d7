#pragma once

#include "support/PtyWidget.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <csignal>

// The real program in a process of its own, offscreen, with a settings folder, a working folder
// and a DMX USB Pro on a pseudo-terminal, so that it starts without a question in its way. Several
// processes may share one home (one settings folder). Whatever is still running when the test ends
// is killed, by its own process id.
class ConsoleHome {
public:
    ConsoleHome()
    {
        QDir().mkpath(configFolder());
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue("Startup/DeviceType", "DMXUSBpro");
        settings.setValue("Startup/PortNumber", "1");
    }
    bool ok() const { return dir.isValid() && widget.ok(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString configFolder() const { return dir.filePath("config/Lanternworks"); }
    QString settingsFile() const { return configFolder() + "/Lanternworks.conf"; }
    QString setting(const QString& key) const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value("Startup/" + key).toString();
    }
    void setSetting(const QString& key, const QString& value)
    {
        QSettings(settingsFile(), QSettings::IniFormat).setValue("Startup/" + key, value);
    }
    // A copy of an example file (the demo show, its patch) in the working folder.
    bool copyExample(const QString& example, const QString& name) const
    {
        return QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/") + example, path(name));
    }

    // Starts the program; its output is kept for standardOutput() and standardError().
    void start(QProcess& process, const QStringList& arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("LANTERNWORKS_SERIAL_DEVICE", widget.slavePath()); // every port number
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(LW_PROGRAM), arguments);
        process.waitForStarted(10000);
    }

    QTemporaryDir dir;
    PtyWidget widget;
};

// A running program that is killed when the test ends, however the test ends.
struct ConsoleProcess {
    QProcess process;
    ~ConsoleProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Ends the console as Ctrl+C does (the settings are written) and waits for it.
    bool terminate()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
};
