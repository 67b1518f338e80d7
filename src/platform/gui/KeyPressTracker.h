#pragma once

#include <QSet>

class QEvent;

// Windows that act when a key is released must only act on a release whose press they saw: the
// Enter that closes a message box is pressed in the box and released in the window below it,
// and that release is no command. Feed it the window's key and focus events; it answers whether
// a release is one to act on.
class KeyPressTracker {
public:
    // Notes presses and forgets everything when the window loses the keyboard (a dialog opened).
    void observe(const QEvent* event);
    // True for the release (not auto-repeated) of a key whose press was seen; the press is then
    // forgotten, so a command that opens a dialog cannot be acted on twice.
    bool takeRelease(const QEvent* event);
    // Forgets the keys held: their releases end a command (a shortcut), not typing.
    void forget() { pressed_.clear(); }

private:
    QSet<int> pressed_;
};
