/*
 * Checks how the Art-Net choice is read from stored settings and carried through the console's
 * start and stop. Stored texts, some absent and some malformed, go through the reader, and each
 * field is compared with its expected value. A lifecycle on fakes must apply the stored choice
 * only after the output has been ticked and opened. At stop it must write the three Art-Net keys
 * after the nineteen others, taking them from the console's current fields.
 */
#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/ConsoleWindows.h"
#include "engine/StartupSettings.h"
#include "support/FakePlatform.h"
#include "support/NoWindows.h"
#include "support/RecordingOutput.h"

#include <QTest>

class TestArtNetSettings : public QObject {
    Q_OBJECT
private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("universe");
        QTest::addColumn<bool>("wantEnabled");
        QTest::addColumn<QString>("wantHost");
        QTest::addColumn<int>("wantUniverse");
        // The host expected whenever none is stored or the stored one is blank.
        const QString dflt = "2.255.255.255";
        QTest::newRow("first run") << QString() << QString() << QString() << false << dflt << 0;
        QTest::newRow("stored") << "1" << "10.0.0.255" << "3" << true << "10.0.0.255" << 3;
        QTest::newRow("off") << "0" << "10.0.0.255" << "0" << false << "10.0.0.255" << 0;
        // The flag "yes" reads as off, a blank host falls back to the default, and a universe that
        // is no number reads as 0.
        QTest::newRow("not numbers") << "yes" << " " << "abc" << false << dflt << 0;
        // A universe out of range falls back to 0 without turning Art-Net off.
        QTest::newRow("universe out of range") << "1" << dflt << "40000" << true << dflt << 0;
        QTest::newRow("negative universe") << "1" << dflt << "-1" << true << dflt << 0;
    }
    void reading()
    {
        QFETCH(QString, enabled);
        QFETCH(QString, host);
        QFETCH(QString, universe);
        MemorySettings store;
        // A null string stands for a key never stored, so the first-run row leaves the store empty
        // rather than holding empty values.
        if (!enabled.isNull())
            store.values["ArtNetEnabled"] = enabled;
        if (!host.isNull())
            store.values["ArtNetHost"] = host;
        if (!universe.isNull())
            store.values["ArtNetUniverse"] = universe;
        const ArtNetChoice choice = startup_settings::readArtNetChoice(store);
        QTEST(choice.enabled, "wantEnabled");
        QTEST(choice.host, "wantHost");
        QTEST(choice.universe, "wantUniverse");
    }

    // Start-up reads the choice and applies it once the output device is open; shut-down writes it
    // after the 19 keys.
    void startAndStop()
    {
        FakePlatform fake;
        fake.settings.values["ArtNetEnabled"] = "1";
        fake.settings.values["ArtNetHost"] = "192.168.1.255";
        fake.settings.values["ArtNetUniverse"] = "2";
        Console console;
        RecordingOutput output;
        NoWindows windows;
        ConsoleLifecycle lifecycle(console, fake.platform(), output, windows);
        QStringList applied;
        // The hook captures the console's fields and the output's calls at the moment of applying,
        // so one string proves both the values and that tick and open came first.
        lifecycle.setArtNetChoiceHook([&] {
            applied << QString("%1 %2 %3 after %4")
                           .arg(console.artnetEnabled)
                           .arg(console.artnetHost)
                           .arg(console.artnetUniverse)
                           .arg(output.calls.join(','));
        });
        lifecycle.startConsole();
        QCOMPARE(applied, QStringList{"1 192.168.1.255 2 after tick,open"});

        // Only enabled and host change here; the universe written at stop must still be the 2 read
        // at start.
        console.artnetEnabled = false;
        console.artnetHost = "10.1.1.1";
        lifecycle.stopConsole();
        // The 19 earlier keys end with PortNumber, then the 3 Art-Net keys follow.
        QCOMPARE(fake.settings.writeOrder.size(), 22);
        QCOMPARE(fake.settings.writeOrder.mid(0, 19).last(), QString("PortNumber"));
        QCOMPARE(fake.settings.writeOrder.mid(19), QStringList({"ArtNetEnabled", "ArtNetHost", "ArtNetUniverse"}));
        QCOMPARE(fake.settings.values["ArtNetEnabled"], QString("0"));
        QCOMPARE(fake.settings.values["ArtNetHost"], QString("10.1.1.1"));
        QCOMPARE(fake.settings.values["ArtNetUniverse"], QString("2"));
    }
};

QTEST_GUILESS_MAIN(TestArtNetSettings)
#include "test_artnetsettings.moc"
