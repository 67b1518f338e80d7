#include "platform/gui/CachedTextLabel.h"

#include <QApplication>
#include <QImage>
#include <QTest>

// The label that keeps its texts laid out looks exactly like the plain label it replaces.
class TestCachedTextLabel : public QObject {
    Q_OBJECT
private slots:
    void drawsAsAPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        const int rightTop = int(Qt::AlignRight | Qt::AlignTop);
        const int leftCentre = int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("level, right") << "255" << rightTop;
        QTest::newRow("percent, right") << "100" << rightTop;
        QTest::newRow("one digit, right") << "7" << rightTop;
        QTest::newRow("time left, left") << "19.5" << leftCentre;
        QTest::newRow("under a second") << ".0" << leftCentre;
        QTest::newRow("centred") << "42" << int(Qt::AlignCenter);
        QTest::newRow("empty") << "" << rightTop;
    }
    void drawsAsAPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        const auto shown = [&](QLabel& label) {
            label.setFont(font);
            label.setAlignment(Qt::Alignment(alignment));
            label.setAutoFillBackground(true);
            label.resize(31, 17);
            label.setText(text);
            return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        QLabel plain;
        CachedTextLabel cached;
        const QImage expected = shown(plain);
        QCOMPARE(shown(cached), expected);
        // The same text again, from the cache, and after another text.
        cached.setText(QStringLiteral("8"));
        cached.grab();
        cached.setText(text);
        QCOMPARE(cached.grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
        QVERIFY(cached.testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

QTEST_MAIN(TestCachedTextLabel)
#include "test_cachedtextlabel.moc"
