#include "platform/gui/ColourScheme.h"
#include "platform/gui/ContrastRatio.h"
#include "support/MemorySettings.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

Q_DECLARE_METATYPE(ColourScheme)
Q_DECLARE_METATYPE(SchemeColour)

namespace {

const std::pair<SchemeColour, const char*> kAllMeanings[] = {
    {SchemeColour::ChannelLabel, "channel label"},  {SchemeColour::Readout, "readout"},
    {SchemeColour::LiveReadout, "live readout"},    {SchemeColour::SceneName, "scene name"},
    {SchemeColour::StageNotice, "stage notice"},    {SchemeColour::CueNext, "cue cell yellow"},
    {SchemeColour::CueMarked, "cue cell cyan"},     {SchemeColour::EditPlain, "edit box"},
    {SchemeColour::EditMarked, "edit box marked"},  {SchemeColour::CommandEntry, "command text"},
    {SchemeColour::CommandPanel, "command window"}, {SchemeColour::OutputText, "output monitor"},
    {SchemeColour::PlanSymbol, "plan symbol"},      {SchemeColour::PlanSelected, "plan selection"},
};

// The keypad's and the command buttons' classic faces.
const QRgb kKeyFaces[] = {0xC0FFC0, 0xE0E0E0, 0xFFC0C0, 0xFFE0C0, 0xFFFF80, 0xFFFFC0, 0xFFC080, 0xFF8080};

} // namespace

class TestColourScheme : public QObject {
    Q_OBJECT
private slots:
    void contrastMatchesTheGuidelines_data();
    void contrastMatchesTheGuidelines();
    void everyTextPairReadsInTheDark_data();
    void everyTextPairReadsInTheDark();
    void meaningfulColoursStayDistinctInTheDark();
    void signalColoursStandOutFromTheirWindow();
    void settingRoundTripsAndDefaultsToClassic();
    void windowsFollowASwitchBothWays();
};

void TestColourScheme::contrastMatchesTheGuidelines_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(100, 50, 20) << QColor(100, 50, 20) << 1.0;
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("white on pure red") << QColor(Qt::white) << QColor(255, 0, 0) << 3.998;
    QTest::newRow("mid grey on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.542;
}

void TestColourScheme::contrastMatchesTheGuidelines()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrast::ratio(a, b) - ratio) < 0.005, qPrintable(QString::number(contrast::ratio(a, b))));
}

void TestColourScheme::everyTextPairReadsInTheDark_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("back");
    const QPalette dark = colour_scheme::darkPalette();
    for (const auto& [meaning, name] : kAllMeanings) {
        const ColourPair pair = colour_scheme::colours(ColourScheme::Dark, meaning);
        QTest::newRow(name) << pair.text << pair.back;
    }
    for (const QRgb face : kKeyFaces) {
        const ColourPair pair = colour_scheme::tinted(ColourScheme::Dark, QColor::fromRgb(face));
        QTest::addRow("key %06X", face) << pair.text << pair.back;
    }
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> roles[] = {
        {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
        {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
        {QPalette::PlaceholderText, QPalette::Base},      {QPalette::Link, QPalette::Base},
    };
    for (const auto& [text, back] : roles)
        QTest::addRow("palette %d on %d", int(text), int(back)) << dark.color(text) << dark.color(back);
}

void TestColourScheme::everyTextPairReadsInTheDark()
{
    QFETCH(QColor, text);
    QFETCH(QColor, back);
    const double ratio = contrast::ratio(text, back);
    qInfo("%s on %s: %.2f:1", qPrintable(text.name()), qPrintable(back.name()), ratio);
    QVERIFY2(ratio >= contrast::kTextMinimum, qPrintable(QString::number(ratio)));
}

// The live scene's yellow must not look like a plain readout, nor a cue cell like another.
void TestColourScheme::meaningfulColoursStayDistinctInTheDark()
{
    using colour_scheme::colours;
    const auto hueOf = [](SchemeColour m) { return colours(ColourScheme::Dark, m).back.hsvHue(); };
    const QColor plain = colours(ColourScheme::Dark, SchemeColour::Readout).back;
    QCOMPARE(plain.hsvHue(), -1);                                                              // grey
    QVERIFY(hueOf(SchemeColour::LiveReadout) >= 40 && hueOf(SchemeColour::LiveReadout) <= 60); // yellow
    QVERIFY(qAbs(hueOf(SchemeColour::CueNext) - hueOf(SchemeColour::CueMarked)) > 90);
    QVERIFY(hueOf(SchemeColour::StageNotice) == 0); // red
    // Dark means dark: no background a dark room would see glowing (the stage notice's red is the
    // brightest, at less than a tenth of white).
    for (const auto& [meaning, name] : kAllMeanings)
        QVERIFY2(contrast::relativeLuminance(colours(ColourScheme::Dark, meaning).back) < 0.08, name);
}

void TestColourScheme::signalColoursStandOutFromTheirWindow()
{
    const QColor window = colour_scheme::darkPalette().color(QPalette::Window);
    QVERIFY(contrast::ratio(colour_scheme::blackoutFrame(ColourScheme::Dark), window) >=
            contrast::kSignalMinimum);
    QVERIFY(contrast::ratio(colour_scheme::planGlow(ColourScheme::Dark),
                            colour_scheme::colours(ColourScheme::Dark, SchemeColour::PlanSymbol).back) >=
            contrast::kSignalMinimum);
    QCOMPARE(colour_scheme::blackoutFrame(ColourScheme::Classic), QColor(255, 0, 0));
}

void TestColourScheme::settingRoundTripsAndDefaultsToClassic()
{
    MemorySettings settings;
    QCOMPARE(colour_scheme::read(settings), ColourScheme::Classic);
    colour_scheme::write(settings, ColourScheme::Dark);
    QCOMPARE(colour_scheme::read(settings), ColourScheme::Dark);
    colour_scheme::write(settings, ColourScheme::Classic);
    QCOMPARE(colour_scheme::read(settings), ColourScheme::Classic);
    settings.write(QString::fromLatin1(colour_scheme::kSettingKey), QStringLiteral("purple"));
    QCOMPARE(colour_scheme::read(settings), ColourScheme::Classic);
}

void TestColourScheme::windowsFollowASwitchBothWays()
{
    const QPalette before = QApplication::palette();
    QCOMPARE(colour_scheme::current(), ColourScheme::Classic);
    QLabel window;
    QList<ColourScheme> seen;
    colour_scheme::follow(window, [&](ColourScheme scheme) { seen << scheme; });
    colour_scheme::apply(ColourScheme::Dark);
    QCOMPARE(colour_scheme::current(), ColourScheme::Dark);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(window.palette().color(QPalette::Window), colour_scheme::darkPalette().color(QPalette::Window));
    colour_scheme::apply(ColourScheme::Classic);
    QCOMPARE(QApplication::palette().color(QPalette::Window), before.color(QPalette::Window));
    QCOMPARE(seen, (QList<ColourScheme>{ColourScheme::Classic, ColourScheme::Dark, ColourScheme::Classic}));
}

QTEST_MAIN(TestColourScheme)
#include "test_colourscheme.moc"
