#include "platform/gui/ColourScheme.h"

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace colour_scheme {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
// The dark scheme's greys: windows, fields and their text.
const QColor kDarkWindow(30, 30, 30);
const QColor kDarkField(20, 20, 20);
const QColor kDarkButton(45, 45, 45);
const QColor kDarkText(216, 216, 216);
const QColor kDarkPanel(52, 52, 52);
// Yellow stays yellow in the dark, as text on a dim amber, so the live scene still stands out.
const ColourPair kDarkYellow{QColor(255, 224, 0), QColor(64, 52, 0)};
const ColourPair kDarkCyan{QColor(176, 240, 240), QColor(16, 56, 56)};

ColourPair classicColours(SchemeColour meaning)
{
    switch (meaning) {
    case SchemeColour::ChannelLabel:
        return {kBlack, QColor(192, 255, 255)};
    case SchemeColour::Readout:
    case SchemeColour::SceneName:
    case SchemeColour::EditPlain:
        return {kBlack, kWhite};
    case SchemeColour::LiveReadout:
    case SchemeColour::CueNext:
    case SchemeColour::EditMarked:
        return {kBlack, QColor(255, 255, 0)};
    // A red a shade deeper than the blackout frame's, so that white text on it reads.
    case SchemeColour::StageNotice:
        return {kWhite, QColor(220, 0, 0)};
    case SchemeColour::CueMarked:
        return {kBlack, QColor(200, 255, 255)};
    case SchemeColour::CommandEntry:
        return {kBlack, QColor(255, 255, 192)};
    case SchemeColour::CommandPanel:
        return {kWhite, QColor(128, 128, 128)};
    case SchemeColour::OutputText:
        return {QColor(0, 0, 192), QColor(240, 240, 240)};
    case SchemeColour::PlanSymbol:
        return {kBlack, QColor(232, 232, 232)};
    case SchemeColour::PlanSelected:
        return {kBlack, QColor(255, 255, 0)};
    }
    return {kBlack, kWhite};
}

ColourPair darkColours(SchemeColour meaning)
{
    switch (meaning) {
    case SchemeColour::ChannelLabel:
        return kDarkCyan;
    case SchemeColour::Readout:
    case SchemeColour::SceneName:
    case SchemeColour::EditPlain:
        return {kDarkText, QColor(40, 40, 40)};
    case SchemeColour::LiveReadout:
    case SchemeColour::CueNext:
    case SchemeColour::EditMarked:
    case SchemeColour::PlanSelected:
        return kDarkYellow;
    case SchemeColour::StageNotice:
        return {kWhite, QColor(150, 0, 0)};
    case SchemeColour::CueMarked:
        return kDarkCyan;
    case SchemeColour::CommandEntry:
        return {QColor(255, 255, 192), QColor(40, 40, 24)};
    case SchemeColour::CommandPanel:
        return {kWhite, kDarkPanel};
    case SchemeColour::OutputText:
        return {QColor(140, 180, 255), kDarkWindow};
    case SchemeColour::PlanSymbol:
        return {kDarkText, QColor(48, 48, 48)};
    }
    return {kDarkText, kDarkWindow};
}

// The scheme chosen, kept beside the application's palette that shows it: a desktop whose own
// palette is dark still has the classic scheme until the operator chooses the dark one.
ColourScheme& chosen()
{
    static ColourScheme scheme = ColourScheme::Classic;
    return scheme;
}

// The palette the application had before the first change: the classic scheme goes back to it.
std::optional<QPalette>& classicPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

// Hears of every change of the application's palette (ours or the desktop's) with one filter on the
// application, and recolours the windows that follow the scheme, shown or hidden alike.
class SchemeWatch : public QObject {
public:
    static SchemeWatch& instance()
    {
        static QPointer<SchemeWatch> watch;
        if (!watch) {
            watch = new SchemeWatch;
            watch->setParent(qApp);
            qApp->installEventFilter(watch);
        }
        return *watch;
    }

    void add(QWidget& window, std::function<void(ColourScheme)> recolour)
    {
        std::erase_if(followers_, [](const Follower& f) { return !f.window; });
        followers_.push_back({&window, std::move(recolour)});
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp || event->type() != QEvent::ApplicationPaletteChange)
            return false;
        const std::vector<Follower> now = followers_; // a recolour may make or close a window
        for (const Follower& f : now) {
            if (!f.window)
                continue;
            // A window never shown yet hears of the change from nobody else: it takes the new
            // palette now, and so do the controls in it.
            if (f.window->isWindow() && !f.window->windowHandle()) {
                QEvent changed(QEvent::ApplicationPaletteChange);
                QCoreApplication::sendEvent(f.window, &changed);
            }
            if (f.window)
                f.recolour(current());
        }
        return false;
    }

private:
    struct Follower {
        QPointer<QWidget> window;
        std::function<void(ColourScheme)> recolour;
    };
    std::vector<Follower> followers_;
};

} // namespace

ColourPair colours(ColourScheme scheme, SchemeColour meaning)
{
    return scheme == ColourScheme::Dark ? darkColours(meaning) : classicColours(meaning);
}

ColourPair tinted(ColourScheme scheme, const QColor& face)
{
    if (scheme == ColourScheme::Classic)
        return {kBlack, face};
    // The hue and its strength kept, the brightness taken down to a fifth; a pale grey key stays grey.
    const QColor hsv = face.toHsv();
    const int saturation = hsv.hsvSaturation() < 16 ? 0 : 160;
    return {QColor::fromHsv(hsv.hsvHue(), saturation / 3, 245),
            QColor::fromHsv(hsv.hsvHue(), saturation, 60)};
}

QColor blackoutFrame(ColourScheme scheme)
{
    return scheme == ColourScheme::Dark ? QColor(224, 32, 32) : QColor(255, 0, 0);
}

QColor planGlow(ColourScheme scheme)
{
    return scheme == ColourScheme::Dark ? QColor(255, 200, 60) : QColor(255, 190, 0);
}

QPalette darkPalette()
{
    QPalette p;
    const QColor disabledText(128, 128, 128);
    p.setColor(QPalette::Window, kDarkWindow);
    p.setColor(QPalette::WindowText, kDarkText);
    p.setColor(QPalette::Base, kDarkField);
    p.setColor(QPalette::AlternateBase, QColor(36, 36, 36));
    p.setColor(QPalette::Text, kDarkText);
    p.setColor(QPalette::Button, kDarkButton);
    p.setColor(QPalette::ButtonText, kDarkText);
    p.setColor(QPalette::BrightText, QColor(255, 96, 96));
    p.setColor(QPalette::Light, QColor(70, 70, 70));
    p.setColor(QPalette::Midlight, QColor(56, 56, 56));
    p.setColor(QPalette::Mid, QColor(38, 38, 38));
    p.setColor(QPalette::Dark, QColor(16, 16, 16));
    p.setColor(QPalette::Shadow, kBlack);
    p.setColor(QPalette::Highlight, QColor(38, 79, 120));
    p.setColor(QPalette::HighlightedText, kWhite);
    p.setColor(QPalette::ToolTipBase, QColor(50, 50, 50));
    p.setColor(QPalette::ToolTipText, kDarkText);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Link, QColor(120, 170, 240));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

ColourScheme read(const SettingsStore& settings)
{
    return settings.read(QString::fromLatin1(kSettingKey), QString())
                       .trimmed()
                       .compare(QLatin1String("Dark"), Qt::CaseInsensitive) == 0
               ? ColourScheme::Dark
               : ColourScheme::Classic;
}

void write(SettingsStore& settings, ColourScheme scheme)
{
    settings.write(QString::fromLatin1(kSettingKey),
                   scheme == ColourScheme::Dark ? QStringLiteral("Dark") : QStringLiteral("Classic"));
}

void apply(ColourScheme scheme)
{
    if (chosen() == scheme)
        return;
    if (!classicPalette())
        classicPalette() = QApplication::palette();
    chosen() = scheme;
    QApplication::setPalette(scheme == ColourScheme::Dark ? darkPalette() : *classicPalette());
}

ColourScheme current()
{
    return chosen();
}

void follow(QWidget& window, std::function<void(ColourScheme)> recolour)
{
    recolour(current());
    onChange(window, std::move(recolour));
}

void onChange(QWidget& window, std::function<void(ColourScheme)> recolour)
{
    SchemeWatch::instance().add(window, std::move(recolour));
}

} // namespace colour_scheme
