#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

// An OLA daemon of the test's own: started as the unprivileged `olad` user (olad refuses to run as
// root) on a spare RPC port, with a configuration folder of its own in which only the Dummy plugin
// is enabled, so it reaches for no network and no USB device.
class PrivateOlad {
public:
    PrivateOlad() : rpcPort_(spareTcpPort())
    {
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther);
        const char* off[] = {"artnet",     "e131",      "espnet",  "kinet",           "osc",
                             "pathport",   "sandnet",   "shownet", "nanoleaf",        "openpixelcontrol",
                             "usbdmx",     "usbserial", "opendmx", "ftdidmx",         "uartdmx",
                             "stageprofi", "milinst",   "renard",  "karate",          "dmx4linux",
                             "gpio",       "spi",       "e133",    "openpixelcontrol"};
        for (const char* name : off)
            writeConfig(name, "enabled = false\n");
        writeConfig("dummy", "enabled = true\nports = 1\n");
    }
    ~PrivateOlad() { stop(); }

    // Whether this machine can run one: olad, runuser and the olad user are there, and we are root.
    static QString missing()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("olad")).isEmpty())
            return QStringLiteral("olad is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
            return QStringLiteral("runuser is not there");
        QProcess id;
        id.start(QStringLiteral("id"), {QStringLiteral("-u"), QStringLiteral("olad")});
        id.waitForFinished(5000);
        if (id.exitCode() != 0)
            return QStringLiteral("there is no olad user");
        QProcess self;
        self.start(QStringLiteral("id"), {QStringLiteral("-u")});
        self.waitForFinished(5000);
        if (self.readAllStandardOutput().trimmed() != "0")
            return QStringLiteral("starting olad as its own user needs root");
        return {};
    }

    // Starts olad and waits until its RPC port answers; false if it does not within 30 s.
    bool start()
    {
        // runuser reports the end of olad's session on stderr; nothing a test reader needs.
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral("runuser"),
                       {QStringLiteral("-u"), QStringLiteral("olad"), QStringLiteral("--"),
                        QStringLiteral("olad"), QStringLiteral("--config-dir"), dir_.path(),
                        QStringLiteral("--rpc-port"), QString::number(rpcPort_), QStringLiteral("--no-http"),
                        QStringLiteral("--no-register-with-dns-sd"), QStringLiteral("--log-level"),
                        QStringLiteral("1")});
        if (!process_.waitForStarted(10000))
            return false;
        for (int i = 0; i < 300 && process_.state() == QProcess::Running; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), rpcPort_);
            if (probe.waitForConnected(100))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    // Ends olad (runuser passes the signal on) and waits for it.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(15000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    std::uint16_t rpcPort() const { return rpcPort_; }

private:
    static std::uint16_t spareTcpPort()
    {
        QTcpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        return probe.localPort();
    }
    void writeConfig(const char* plugin, const char* text)
    {
        QFile file(QDir(dir_.path()).filePath(QStringLiteral("ola-%1.conf").arg(QLatin1String(plugin))));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                            QFileDevice::WriteOther);
    }

    QTemporaryDir dir_;
    std::uint16_t rpcPort_;
    QProcess process_;
};
