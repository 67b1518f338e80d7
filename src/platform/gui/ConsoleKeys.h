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

} // namespace console_keys
