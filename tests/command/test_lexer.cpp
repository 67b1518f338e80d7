/*
 * Checks how CommandLexer turns command text into tokens and a display string. Digits and points
 * gather into one pending number, and an operator emits that number, even when it is empty, before
 * its own word. F drops the pending digits, and a character without a meaning becomes "[ n]" with
 * its code-page byte while the digits keep waiting. lexCommand ends with the pending number and
 * the end token "|". lexTokens feeds pieces one by one, and takeTokens empties what was gathered.
 */
#include "command/CommandLexer.h"
#include "engine/Windows1252.h"

#include <QTest>

namespace {
// Tokens written with a bar between them would be ambiguous (the end token is a bar): a list.
using Tokens = QStringList;
} // namespace

class TestLexer : public QObject {
    Q_OBJECT
private slots:
    void commands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tokens>("tokens");
        QTest::addColumn<QString>("shown");

        QTest::newRow("channel at level") << "1@50" << Tokens{"1", "@", "50", "|"} << "1 @ 50 ";
        // An operator with no digits before it still emits an empty number token first.
        QTest::newRow("cue: empty number first") << "C5" << Tokens{"", "Cue", "5", "|"} << "Cue 5 ";
        QTest::newRow("empty command") << "" << Tokens{"", "|"} << "";
        // The blank is emitted at once while "1" waits, so "1" and "2" join into 12 after it.
        QTest::newRow("a blank joins digits") << "1 2" << Tokens{"[ 32]", "12", "|"} << "[ 32] 12 ";
        // F emits no number before itself and discards the pending 5. The empty token is the end's
        // pending number.
        QTest::newRow("full drops digits") << "5F" << Tokens{"F", "", "|"} << "F  ";
        QTest::newRow("at full") << "1/5@F" << Tokens{"1", "/", "5", "@", "F", "", "|"} << "1 / 5 @ F  ";
        QTest::newRow("word letter by letter")
            << "rec" << Tokens{"", "Record", "", "-", "", "Cue", "", "|"} << "Record  -  Cue  ";
        // A letter with no meaning is shown by its code like any other character.
        QTest::newRow("letter without meaning") << "o" << Tokens{"[ 111]", "", "|"} << "[ 111]  ";
        QTest::newRow("two points, one number") << "2.5.1" << Tokens{"2.5.1", "|"} << "2.5.1 ";
        // CR ends a command with "|", while LF is a meaningless character.
        QTest::newRow("line break inside")
            << "1\r\n2" << Tokens{"1", "|", "[ 10]", "2", "|"} << "1 | [ 10] 2 ";
        QTest::newRow("master with number") << "12M" << Tokens{"12", "Master", "", "|"} << "12 Master  ";
        QTest::newRow("go ends nothing in the lexer")
            << "1@50G" << Tokens{"1", "@", "50", "Go", "", "|"} << "1 @ 50 Go  ";
        {
            // Each letter on its own; upper and lower case alike, and nothing else folded.
            const QString text = QStringLiteral("aA*@pP+tT/eE-cCrRgGbBlLmMsS");
            // One word per letter of text, in the same order: four letters give "@", the next
            // three groups of three give "+", "/" and "-", and each remaining pair gives one word.
            const Tokens words{"@",  "@",     "@",     "@",    "+",    "+",      "+",      "/",      "/",
                               "/",  "-",     "-",     "-",    "Cue",  "Cue",    "Record", "Record", "Go",
                               "Go", "Blind", "Blind", "Live", "Live", "Master", "Master", "Speed",  "Speed"};
            Tokens tokens;
            QString shown;
            for (const QString& word : words) {
                tokens << QString() << word;
                shown += QStringLiteral(" ") + word + QStringLiteral(" ");
            }
            // F puts no number before itself, so the two Fs follow each other and only the end's
            // empty number comes before "|".
            tokens << "F"
                   << "F"
                   << ""
                   << "|";
            // The display starts at the first word, so the leading blank is dropped.
            shown = shown.mid(1) + QStringLiteral("F F  ");
            QTest::newRow("every letter, both cases") << text + QStringLiteral("fF") << tokens << shown;
        }
        QTest::newRow("euro sign in the code page")
            << QString(QChar(0x20AC)) << Tokens{"[ 128]", "", "|"} << "[ 128]  ";
        QTest::newRow("latin letter e acute")
            << QString(QChar(0xE9)) << Tokens{"[ 233]", "", "|"} << "[ 233]  ";
        // A character the code page lacks becomes [ 63], the same byte used for every such
        // character below.
        QTest::newRow("outside the code page")
            << QString(QChar(0x3A9)) << Tokens{"[ 63]", "", "|"} << "[ 63]  ";
        // These UTF-8 bytes make one character beyond the 16-bit range, held as a surrogate pair,
        // and it yields a single token. The digits on either side still join.
        QTest::newRow("surrogate pair is one character") << QString::fromUtf8("1\xF0\x9F\x8E\xAD"
                                                                              "2")
                                                         << Tokens{"[ 63]", "12", "|"} << "[ 63] 12 ";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << Tokens{"[ 63]", "", "|"} << "[ 63]  ";
        // Digits of other scripts are not digits of the language.
        QTest::newRow("other digits are not digits")
            << QString(QChar(0x0663)) + QChar(0xFF11) << Tokens{"[ 63]", "[ 63]", "", "|"} << "[ 63] [ 63]  ";
        // A QString can hold NUL, which is shown as byte 0 and does not end the text.
        QTest::newRow("nul and tab") << QString(QChar(0)) + u'\t' << Tokens{"[ 0]", "[ 9]", "", "|"}
                                     << "[ 0] [ 9]  ";
    }
    void commands()
    {
        QFETCH(QString, text);
        QFETCH(Tokens, tokens);
        QFETCH(QString, shown);
        CommandLexer lexer;
        lexer.lexCommand(text);
        QCOMPARE(lexer.tokens(), tokens);
        QCOMPARE(lexer.dispTokens(), shown);
        // lexCommand always ends by emitting the pending number, so nothing is left waiting.
        QVERIFY(lexer.pendingNumber().isEmpty());
    }

    // Between operators the digits wait; a character without a meaning leaves them waiting.
    void pendingNumberWaitsForAnOperator()
    {
        CommandLexer lexer;
        // The 'x' is emitted at once while "12" waits, and then "3" joins the same number.
        for (const QChar c : QStringLiteral("12x3"))
            lexer.lexTokens(QStringView(&c, 1));
        QCOMPARE(lexer.pendingNumber(), QStringLiteral("123"));
        QCOMPARE(lexer.tokens(), Tokens{"[ 120]"});
        lexer.lexTokens(u"f");
        QCOMPARE(lexer.pendingNumber(), QString());
        QCOMPARE(lexer.tokens(), (Tokens{"[ 120]", "F"}));
        // An empty piece adds nothing, not even an end token.
        lexer.lexTokens(QStringView());
        QCOMPARE(lexer.tokens().size(), 2);
    }

    void takingTheTokensEmptiesTheList()
    {
        CommandLexer lexer;
        lexer.lexCommand(u"G");
        // takeTokens hands over the list and clears both the tokens and their display.
        QCOMPARE(lexer.takeTokens(), (Tokens{"", "Go", "", "|"}));
        QVERIFY(lexer.tokens().isEmpty());
        QCOMPARE(lexer.dispTokens(), QString());
    }

    // Every byte of the code page: digits and command letters read as the language says, every
    // other character as a bracket token holding that very byte.
    void everyByteOfTheCodePage()
    {
        // CR is listed because alone it gives "", "|", "", "|", the same four-token shape with
        // empty numbers at 0 and 2 as an operator.
        const QString operators = QStringLiteral("@Aa*+pP/Tt-eEcCrRgGbBlLmMsS\r");
        for (int byte = 0; byte < 256; ++byte) {
            const QString c = windows1252::decode(QByteArray(1, char(byte)));
            CommandLexer lexer;
            lexer.lexCommand(c);
            const Tokens tokens = lexer.tokens();
            const QByteArray where = QByteArray::number(byte);
            // A digit or point alone is one pending number, emitted just before "|".
            if ((byte >= '0' && byte <= '9') || byte == '.')
                QVERIFY2(tokens == (Tokens{c, "|"}), where);
            else if (byte == 'F' || byte == 'f')
                QVERIFY2(tokens == (Tokens{"F", "", "|"}), where);
            else if (operators.contains(c))
                QVERIFY2(tokens.size() == 4 && tokens[0].isEmpty() && tokens[2].isEmpty(), where);
            else
                QVERIFY2(tokens == (Tokens{QStringLiteral("[ %1]").arg(byte), "", "|"}), where);
        }
    }

    void veryLongLine()
    {
        QString text;
        for (int i = 0; i < 100000; ++i)
            text += QChar(u"1+ x\r\n@"[i % 7]);
        CommandLexer lexer;
        lexer.lexCommand(text);
        QVERIFY(lexer.tokens().size() > 50000);
        QCOMPARE(lexer.tokens().back(), QStringLiteral("|"));
        QVERIFY(lexer.dispTokens().size() > 100000);
    }
};

// No application object is needed because the lexer uses no events.
QTEST_APPLESS_MAIN(TestLexer)
#include "test_lexer.moc"
