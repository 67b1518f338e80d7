#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <functional>

class QWidget;
class SettingsStore;

// The console windows' two colour schemes: the classic light one and a dark one for a dark room.
// Colours that carry meaning (the live scene's readouts, the blackout frame, the stage notice) are
// named here, each as a text colour on a background, so that every window takes both forms from
// one table and the contrast of each pair can be checked in one place.
enum class ColourScheme { Classic, Dark };

enum class SchemeColour {
    ChannelLabel, // the faders window's channel captions
    Readout,      // a level readout lit white
    LiveReadout,  // a level readout of the live scene (yellow)
    SceneName,    // the run console's scene names
    StageNotice,  // the bar that says the stage shows something other than the cues
    CueNext,      // the cue list's yellow cell
    CueMarked,    // the cue list's light cyan cell
    EditPlain,    // a text being edited
    EditMarked,   // a text being edited that is marked yellow
    CommandEntry, // the command line's text
    CommandPanel, // the command window's own background and option captions
    OutputText,   // the output monitor's captions
    PlanSymbol,   // a stage plan symbol's caption at no level
    PlanSelected, // a selected stage plan symbol
};

struct ColourPair {
    QColor text;
    QColor back;
};

namespace colour_scheme {

inline constexpr auto kSettingKey = "ColourScheme";

ColourPair colours(ColourScheme scheme, SchemeColour meaning);
// A key or button whose classic face is `face` with dark text: in the dark scheme the same hue,
// dimmed, with a light text of that hue.
ColourPair tinted(ColourScheme scheme, const QColor& face);
// Colours that are no text and only need to stand out from the window (at least 3:1).
QColor blackoutFrame(ColourScheme scheme);
QColor planGlow(ColourScheme scheme); // the colour a symbol glows in at full

// The application palette of the dark scheme (the classic scheme keeps the desktop's own).
QPalette darkPalette();

ColourScheme read(const SettingsStore& settings);
void write(SettingsStore& settings, ColourScheme scheme);

// Gives the application the scheme's palette; every window that follows the scheme recolours.
void apply(ColourScheme scheme);
// The scheme applied last (classic until one is).
ColourScheme current();

// Calls `recolour` with the scheme now and again whenever the application's palette changes, for
// as long as `window` lives.
void follow(QWidget& window, std::function<void(ColourScheme)> recolour);
// The same, without the first call.
void onChange(QWidget& window, std::function<void(ColourScheme)> recolour);

} // namespace colour_scheme
