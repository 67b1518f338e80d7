#pragma once

#include <QRgb>
#include <array>

// The keys of the command window's keypad, by index: caption, tooltip, colour and what a press
// does. Typing keys append their character to the command text.
struct CommandKey {
    enum class Action { Type, Enter, Backspace, Clear };
    const char* caption;
    const char* toolTip; // empty: none
    QRgb colour;
    Action action;
    char16_t typed; // for Type
};

namespace command_keypad {

inline constexpr QRgb kDigit = 0xC0C0FF;
inline constexpr QRgb kLevel = 0xFFFFC0;
inline constexpr QRgb kSelect = 0xFFE0C0;
inline constexpr QRgb kEdit = 0xE0E0E0;

inline constexpr int kEnterKey = 16;

using A = CommandKey::Action;
inline constexpr std::array<CommandKey, 22> kKeys{{
    {"0", "", kDigit, A::Type, u'0'},
    {"1", "", kDigit, A::Type, u'1'},
    {"2", "", kDigit, A::Type, u'2'},
    {"3", "", kDigit, A::Type, u'3'},
    {"4", "", kDigit, A::Type, u'4'},
    {"5", "", kDigit, A::Type, u'5'},
    {"6", "", kDigit, A::Type, u'6'},
    {"7", "", kDigit, A::Type, u'7'},
    {"8", "", kDigit, A::Type, u'8'},
    {"9", "", kDigit, A::Type, u'9'},
    {".", "decimal point", kLevel, A::Type, u'.'},
    {"@", "at level", kLevel, A::Type, u'@'},
    {"FL", "Full", kLevel, A::Type, u'F'},
    {"And", "and channel", kSelect, A::Type, u'+'},
    {"Thru", "through channel", kSelect, A::Type, u'/'},
    {"Except", "except channel", kSelect, A::Type, u'-'},
    {"Enter", "Press Enter to execute command", 0xFFFF80, A::Enter, 0},
    {"Backspc", "Backspace", kEdit, A::Backspace, 0},
    {"Clear", "Erase command line", kEdit, A::Clear, 0},
    {"Cue", "Cue Number", 0xFFC0C0, A::Type, u'C'},
    {"Speed", "Cue Number", 0xC0FFC0, A::Type, u'S'},
    // The letter the language reads as Master.
    {"Master", "Cue Number", kDigit, A::Type, u'M'},
}};

} // namespace command_keypad
