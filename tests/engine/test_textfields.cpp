#include "engine/FileStore.h"
#include "engine/TextFieldReader.h"
#include "engine/TextFieldWriter.h"
#include "engine/Windows1252.h"

#include <QTemporaryDir>
#include <QTest>

class TestTextFields : public QObject {
    Q_OBJECT
private slots:
    void readsFieldsAcrossCommasAndLineEnds()
    {
        TextFieldReader reader(QStringLiteral("\"Show, one\",  plain  ,5\r\n\"\",\"a \"\"b\"\"\"\r\n7\n"));
        QString field;
        FileError error;
        QStringList fields;
        while (!reader.atEnd()) {
            QVERIFY(reader.readText(field, error));
            fields << field;
        }
        QCOMPARE(fields, (QStringList{"Show, one", "plain", "5", "", "a \"b\"", "7"}));
        QVERIFY(!reader.readText(field, error));
        QCOMPARE(error.number, 62);
        QCOMPARE(error.description, QString("Input past end of file"));
    }

    void numberFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("errorNumber"); // 0: reads
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "42" << 0 << 42.0;
        QTest::newRow("fraction") << ".5" << 0 << 0.5;
        QTest::newRow("negative") << "-3" << 0 << -3.0;
        QTest::newRow("empty is zero") << "," << 0 << 0.0;
        QTest::newRow("quoted number") << "\"12\"" << 0 << 12.0;
        QTest::newRow("letters") << "abc" << 13 << 0.0;
        QTest::newRow("digits then letters") << "12x" << 13 << 0.0;
        QTest::newRow("too big") << "1E999" << 6 << 0.0;
    }
    void numberFields()
    {
        QFETCH(QString, text);
        QFETCH(int, errorNumber);
        QFETCH(double, value);
        TextFieldReader reader(text);
        double read = -1;
        FileError error;
        QCOMPARE(reader.readDouble(read, error), errorNumber == 0);
        if (errorNumber == 0)
            QCOMPARE(read, value);
        else
            QCOMPARE(error.number, errorNumber);
    }

    void integerFieldsOverflow()
    {
        TextFieldReader reader(QStringLiteral("32767,32768,-40000"));
        std::int16_t value = 0;
        FileError error;
        QVERIFY(reader.readInteger(value, error));
        QCOMPARE(int(value), 32767);
        QVERIFY(!reader.readInteger(value, error));
        QCOMPARE(error.number, 6);
        QVERIFY(!reader.readInteger(value, error));
        QCOMPARE(error.description, QString("Overflow"));
    }

    void writesTheFileLayout()
    {
        TextFieldWriter writer;
        writer.text("Sub 1").comma().number(3).comma().number(0.5).comma().number(-0.25).lineEnd();
        writer.text("say \"hi\"").comma();
        QCOMPARE(writer.bytes(), QByteArray("\"Sub 1\",3,.5,-.25\r\n\"say \"\"hi\"\"\","));
        TextFieldReader reader(windows1252::decode(writer.bytes()));
        QString field;
        FileError error;
        for (int i = 0; i < 5; ++i)
            QVERIFY(reader.readText(field, error));
        QCOMPARE(field, QString("say \"hi\""));
    }

    void codePageRoundTrip()
    {
        const QString text = QStringLiteral("Caf\u00e9 \u20ac5 \u201cquoted\u201d");
        const QByteArray bytes = windows1252::encode(text);
        QCOMPARE(bytes, QByteArray("Caf\xe9 \x80" "5 \x93quoted\x94"));
        QCOMPARE(windows1252::decode(bytes), text);
        QCOMPARE(windows1252::encode(QStringLiteral("\u4e2d")), QByteArray("?"));
    }

    void filesReadAndSaveSafely()
    {
        QTemporaryDir dir;
        QString text;
        FileError error;
        QVERIFY(!file_store::readText(dir.filePath("missing.shw"), text, error));
        QCOMPARE(error.number, 53);
        QVERIFY(!file_store::readText(dir.path(), text, error));
        QCOMPARE(error.number, 75);

        QString reason;
        const QString path = dir.filePath("show.shw");
        QVERIFY(file_store::saveAtomically(path, "first", reason));
        QVERIFY(file_store::readText(path, text, error));
        QCOMPARE(text, QString("first"));
        QVERIFY(!file_store::saveAtomically(dir.filePath("no/such/folder/show.shw"), "x", reason));
        QVERIFY(!reason.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestTextFields)
#include "test_textfields.moc"
