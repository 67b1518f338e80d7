#include "ProgramArguments.h"
#include "support/ConsoleProcess.h"

#include <QTest>

namespace {
// The DMX USB Pro's start packet, then frames of 518 bytes: the console is up once a few arrived.
constexpr int kRunningBytes = 6 + 3 * 518;
} // namespace

// The real program's command line: what it opens, what it prints, how it ends.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void linesThatEndAtOnce_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");   // the start of standard output
        QTest::addColumn<QString>("error"); // standard error, whole
        const QString p = "lanternworks: ";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: lanternworks [OPTION]... [SHOW]\n"
                                << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Lanternworks 1.0.0\n"
                                   << "";
        QTest::newRow("help before a missing file")
            << QStringList{"missing.shw", "-h"} << 0 << "Usage: lanternworks"
            << "";
        QTest::newRow("a missing file")
            << QStringList{"missing.shw"} << 2 << "" << p + "no such show file: missing.shw\n";
        QTest::newRow("a directory") << QStringList{"shows"} << 2 << ""
                                     << p + "shows is a folder, not a show file\n";
        QTest::newRow("a patch file")
            << QStringList{"rig.patch"} << 2 << ""
            << p + "rig.patch is a patch file: open the show that names it, or load it in "
                   "the patch window\n";
        QTest::newRow("an unknown option") << QStringList{"--fullscreen"} << 2 << ""
                                           << p + "unknown option '--fullscreen' (see lanternworks --help)\n";
        QTest::newRow("two shows") << QStringList{"a.shw", "b.shw"} << 2 << ""
                                   << p + "one show at a time, not 2 files (see lanternworks --help)\n";
    }
    // None of these opens a window or a device: the program ends before it has any, and it needs
    // no display (no QT_QPA_PLATFORM here).
    void linesThatEndAtOnce()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("shows"));
        for (const char* name : {"rig.patch", "a.shw", "b.shw"})
            QVERIFY(QFile::copy(LW_EXAMPLES_DIR "/default.patch", dir.filePath(name)));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(LW_PROGRAM, arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        QCOMPARE(printed.left(out.size()), out);
        QVERIFY(out.isEmpty() == printed.isEmpty());
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), error);
        QVERIFY(!QFile::exists(dir.filePath("config/Lanternworks"))); // not even a lock was taken
    }

    // With no show named the console opens the last one; a named show (and the patch it names)
    // is opened instead, and is the last show of the next start.
    void theShowToOpen_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no argument") << QStringList{} << "last.shw";
        QTest::newRow("a show") << QStringList{"named.shw"} << "named.shw";
        QTest::newRow("a show after --") << QStringList{"--", "named.shw"} << "named.shw";
        QTest::newRow("Qt's own options pass") << QStringList{"-style", "fusion", "named.shw"} << "named.shw";
    }
    void theShowToOpen()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, opened);
        ConsoleHome home;
        QVERIFY(home.ok());
        for (const char* name : {"last.shw", "named.shw"})
            QVERIFY(home.copyExample("default.shw", name));
        QVERIFY(home.copyExample("default.patch", "default.patch"));
        home.setSetting("currentShow", home.path("last.shw"));

        ConsoleProcess console;
        home.start(console.process, arguments);
        QVERIFY(home.widget.waitForReceived(kRunningBytes, 30000));
        QVERIFY(console.terminate());
        // A show named on the line is kept by its full path, wherever the next start is made.
        QCOMPARE(home.setting("currentShow"), home.path(opened));
    }

    // What the program does not run as a process: the parts of the line that only the parser sees.
    void parsedLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("problem");
        using A = ProgramArguments::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << "";
        QTest::newRow("-v") << QStringList{"-v"} << int(A::Version) << "";
        QTest::newRow("Qt option with =") << QStringList{"--platform=offscreen"} << int(A::Run) << "";
        QTest::newRow("Qt flag") << QStringList{"-reverse"} << int(A::Run) << "";
        QTest::newRow("Qt option without its value")
            << QStringList{"-platform"} << int(A::Refuse) << "option '-platform' needs a value";
        QTest::newRow("an option after --")
            << QStringList{"--", "--help"} << int(A::Refuse) << "no such show file: --help";
    }
    void parsedLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, problem);
        const ProgramArguments parsed = ProgramArguments::parse(arguments);
        QCOMPARE(int(parsed.action()), action);
        QCOMPARE(parsed.problem(), problem);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
