#pragma once

#include <Qt>

// The console's function keys, in one place. The faders window's menu items carry them for the
// whole application, so each key works from every console window; another window that offers the
// same command shows the key in its menu but does not take it a second time (two owners of one
// key would cancel each other out).
namespace console_keys {

inline constexpr Qt::Key kHelp = Qt::Key_F1;
inline constexpr Qt::Key kArrangeAll = Qt::Key_F2;
inline constexpr Qt::Key kRunConsole = Qt::Key_F3;
inline constexpr Qt::Key kCueList = Qt::Key_F4;
inline constexpr Qt::Key kOutput = Qt::Key_F5;
inline constexpr Qt::Key kSubmasters = Qt::Key_F6;
inline constexpr Qt::Key kCommandLine = Qt::Key_F7;
inline constexpr Qt::Key kSoftPatch = Qt::Key_F9;
// Every plain function key has a meaning already. The stage plan shows the levels the output
// monitor (F5) shows, as places: Shift with the same key. Qt's controls give Shift+F1 (What's This)
// and Shift+F10 (context menu) a meaning, Shift+F5 none.
inline constexpr QKeyCombination kStagePlan = Qt::SHIFT | Qt::Key_F5;

// Playback from anywhere. Keys that type nothing and that neither a Qt control nor the desktops
// Debian ships give a meaning of their own, so no text field, button or fader loses a key to them
// and they work while the keyboard is in the command text or in a cell being edited. Space, the
// usual Go of playback programs, would press whichever button has the focus (a bump button, the
// run console's Blackout) or start editing a cue cell, depending on where the keyboard happens to
// be. Go sits on the corner key of the top row, found without looking; Blackout is kept away from
// it, so a slip off Go never darkens the stage. The run console's own Ctrl+G, Ctrl+B, Ctrl+C and
// Ctrl+O stay as they are, inside that window.
inline constexpr Qt::Key kGo = Qt::Key_F12;
inline constexpr Qt::Key kBack = Qt::Key_F11;
inline constexpr Qt::Key kCut = Qt::Key_F10;
inline constexpr Qt::Key kBlackout = Qt::Key_F8;
// Holds a running crossfade, and lets it go on when pressed again.
inline constexpr Qt::Key kHold = Qt::Key_Pause;

} // namespace console_keys
