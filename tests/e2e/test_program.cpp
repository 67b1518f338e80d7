#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QStringList kKeys{"mainTop",     "mainLeft",    "mainWidth",    "runTop",        "runLeft",
                        "cueListTop",  "cueListLeft", "cueListWidth", "cueListHeight", "OutputTop",
                        "OutputLeft",  "CommandTop",  "CommandLeft",  "SubmastersTop", "SubmastersLeft",
                        "numChannels", "currentShow", "DeviceType",   "PortNumber"};

// True once the process has installed a handler for the signal (its caught-signal mask in /proc),
// that is, once the signal would close the console instead of killing the program.
bool catches(qint64 pid, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ULL << (signalNumber - 1)));
    }
    return false;
}

} // namespace

// The real program, offscreen, with its own settings folder and working folder: a termination
// signal closes it as the close box does, and the settings are written.
class TestProgram : public QObject {
    Q_OBJECT
  private slots:
    void aSignalClosesTheConsoleAndWritesTheSettings_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void aSignalClosesTheConsoleAndWritesTheSettings() {
        QFETCH(int, signalNumber);
        QTemporaryDir config;
        QTemporaryDir workDir;
        QVERIFY(config.isValid() && workDir.isValid());
        const QString confPath = config.filePath("Lanternworks/Lanternworks.conf");
        // What an earlier run wrote comes back and is written again unchanged: the places of the
        // windows (those this build has and those it has not), the count, the show, the device.
        QMap<QString, QString> earlierValues;
        for (int k = 0; k < kKeys.size(); ++k)
            earlierValues[kKeys[k]] = QString::number(300 + 15 * k);
        earlierValues["mainWidth"] = "6015"; // widths of 500 or less are not taken
        earlierValues["cueListWidth"] = "6510";
        earlierValues["numChannels"] = "24";
        earlierValues["currentShow"] = workDir.filePath("missing.shw");
        earlierValues["DeviceType"] = "OpenDMXUSB";
        earlierValues["PortNumber"] = "2";
        {
            QSettings earlier(confPath, QSettings::IniFormat);
            for (auto it = earlierValues.cbegin(); it != earlierValues.cend(); ++it)
                earlier.setValue("Startup/" + it.key(), it.value());
        }

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("XDG_STATE_HOME", config.filePath("state")); // recovery copies of its own
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(workDir.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(LW_PROGRAM, {});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

        QTRY_VERIFY_WITH_TIMEOUT(
            catches(program.processId(), signalNumber) || program.state() == QProcess::NotRunning, 20000);
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY2(program.waitForFinished(30000), "the program did not end after the signal");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QSettings written(confPath, QSettings::IniFormat);
        written.beginGroup("Startup");
        for (const QString& key : kKeys)
            QVERIFY2(written.contains(key), qPrintable(key));
        // The Art-Net keys, and the sACN CID made on the first run.
        for (const char* key : {"ArtNetEnabled", "ArtNetHost", "ArtNetUniverse", "SacnCid"})
            QVERIFY2(written.contains(key), key);
        QCOMPARE(written.childKeys().size(), kKeys.size() + 4);
        for (const QString& key : kKeys)
            QCOMPARE(written.value(key).toString(), earlierValues[key]);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
