/*
 * Feeds command lines that are huge, random or made of odd characters to a CommandLine over a
 * RecordingCommandTarget, and checks with badCall that every recorded call is one the console can
 * take. The long lines are 100,000 characters each: repeated pieces of the language, random
 * code-page bytes, random UTF-16 units and random words. After each long line, a short command
 * must give exactly its own calls, so nothing is carried over. Every byte of the code page is
 * tried alone and between digits, and control characters are checked to neither end nor split a
 * number.
 */
#include "command/CommandLine.h"
#include "engine/Windows1252.h"
#include "support/RecordingCommandTarget.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

namespace {

// Every call a command made is one the console can take: faders of existing channels within
// 0..100, masters that exist within 0..255, at most one mixer run. Empty when all is well.
QString badCall(const RecordingCommandTarget& target)
{
    // The patterns have no minus sign, so a captured number is never negative and only the upper
    // bounds need checking.
    static const QRegularExpression fader(QStringLiteral("^fader [AB] (\\d+) (\\d+)$"));
    static const QRegularExpression master(QStringLiteral("^(grand|sub \\d+) (\\d+)$"));
    int mixes = 0;
    for (const QString& call : target.calls) {
        if (const auto m = fader.match(call); m.hasMatch()) {
            const int channel = m.captured(1).toInt(), position = m.captured(2).toInt();
            if (channel < 1 || channel > target.channels || position > 100)
                return call;
        } else if (const auto m = master.match(call); m.hasMatch()) {
            // mid(4) drops the "sub " prefix, so "sub 12 40" is checked as submaster 12. The grand
            // master is checked only for its position.
            if (m.captured(2).toInt() > 255 || (m.captured(1) != QLatin1String("grand") &&
                                                 m.captured(1).mid(4).toInt() > target.submasters))
                return call;
        } else if (call == QLatin1String("mix")) {
            // Every mix call reads the same, so the second is reported by name rather than by its
            // text.
            if (++mixes > 1)
                return QStringLiteral("second mix");
        } else if (!call.startsWith(QLatin1String("events")) && !call.startsWith(QLatin1String("load")) &&
                   !call.startsWith(QLatin1String("record")) && !call.startsWith(QLatin1String("speed")) &&
                   call != QLatin1String("go")) {
            // Any call outside the known kinds counts as bad here, "kind" calls among them.
            return call;
        }
    }
    // An empty string means every call passed.
    return QString();
}

// Appends piece until the text is at least length long, then cuts it to exactly length: with piece
// "5+0" and length 5, "5+05+0" becomes "5+05+".
QString repeated(const QString& piece, int length)
{
    QString text;
    // The last append can overshoot by up to piece.size() - 1, so this reserve avoids a
    // reallocation.
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void veryLongLines_data()
    {
        QTest::addColumn<QString>("text");
        const int n = 100000;
        QTest::newRow("digits") << repeated(QStringLiteral("9"), n);
        QTest::newRow("points") << repeated(QStringLiteral("."), n);
        QTest::newRow("one channel many times") << repeated(QStringLiteral("1+"), n);
        // Half the line is zeros forming one huge key, and the other half is many short "5+0"
        // keys. Both halves are n / 2, so the row is n long.
        QTest::newRow("many keys") << repeated(QStringLiteral("0"), n / 2) +
                                          repeated(QStringLiteral("5+0"), n / 2);
        QTest::newRow("ranges") << repeated(QStringLiteral("1/512-9/70000+"), n);
        QTest::newRow("levels") << repeated(QStringLiteral("@999"), n);
        QTest::newRow("masters") << repeated(QStringLiteral("M99999/"), n);
        QTest::newRow("line breaks") << repeated(QStringLiteral("1\r\n"), n);
        // A fixed seed gives the same random rows on every run.
        QRandomGenerator random(8);
        QByteArray bytes(n, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        QTest::newRow("random bytes") << windows1252::decode(bytes);
        QString units(n, Qt::Uninitialized);
        for (QChar& c : units)
            c = QChar(char16_t(random.bounded(65536)));
        QTest::newRow("random UTF-16, lone surrogates too") << units;
        QString language;
        // Digits, the point and command letters, plus a blank, CR, LF and 'x', which has no
        // meaning.
        const QString words = QStringLiteral("0123456789.@+/-CRGBLMSF \r\nx");
        for (int i = 0; i < n; ++i)
            language += words[random.bounded(int(words.size()))];
        QTest::newRow("random words of the language") << language;
    }
    void veryLongLines()
    {
        QFETCH(QString, text);
        RecordingCommandTarget target;
        CommandLine line(target);
        QVERIFY(line.execute(text));
        QCOMPARE(badCall(target), QString());
        // However large a key is, the selection holds it at CommandParser::kBeyond at most.
        for (int channel : line.parser().selectedChannels())
            QVERIFY(channel >= 0 && channel <= CommandParser::kBeyond);
        // The next command is its own.
        target.calls.clear();
        // Level 40 means fader position 100 - 40 = 60, and the three calls show that no state from
        // the long line leaked in.
        QVERIFY(line.execute(QStringLiteral("3@40L")));
        QCOMPARE(target.calls, (QStringList{"events", "fader A 3 60", "mix"}));
    }

    // Every byte of the code page, as a command alone and between the digits of a command.
    void everyByte()
    {
        for (int byte = 0; byte < 256; ++byte) {
            const QString c = windows1252::decode(QByteArray(1, char(byte)));
            RecordingCommandTarget target;
            CommandLine line(target);
            // A channel is selected first, so commands that name none still have something to act
            // on.
            line.execute(QStringLiteral("2"));
            for (const QString& command :
                 {c, QStringLiteral("1") + c + QStringLiteral("2@5") + c + QStringLiteral("0")}) {
                target.calls.clear();
                QVERIFY(line.execute(command));
                QVERIFY2(badCall(target).isEmpty(),
                         qPrintable(QString::number(byte) + u' ' + badCall(target)));
            }
        }
    }

    // Characters without a meaning, control characters among them, neither end nor split a number.
    void controlCharacters()
    {
        RecordingCommandTarget target;
        CommandLine line(target);
        // The literal is split because "\x015" would be read as a single hex escape. Tab, \x01,
        // DEL and ESC sit among the digits, yet "1", "2" still make channel 12, and the "5" gives
        // level 50.
        line.execute(QStringLiteral("1\t2@\x01"
                                    "5\x7f\x1b"));
        QCOMPARE(target.calls, (QStringList{"events", "fader A 12 50", "mix"}));
        // Each meaningless character is shown as a bracket token with its code, in the order
        // typed.
        QCOMPARE(line.previousCommand(), QStringLiteral("[ 9] 12 @ [ 1] [ 127] [ 27] 5 "));
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "test_badinput.moc"
