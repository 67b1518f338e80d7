#pragma once

#include <QString>
#include <functional>

class KeyPressTracker;
class QAction;
class QEvent;
class QMainWindow;
class QMenu;

// The Edit menu of a window whose edits can be taken back: "&Undo" (Ctrl+Z) and "&Redo" (Ctrl+Y,
// Ctrl+Shift+Z), each naming the step it would take and enabled only when there is one.
class UndoMenu {
public:
    // Adds "&Edit" to the window's menu bar, before `before` (at the end when it is null).
    UndoMenu(QMainWindow& window, QAction* before, std::function<void()> undo, std::function<void()> redo);

    // Shows what Undo and Redo would take (an empty text: nothing).
    void show(const QString& undoText, const QString& redoText);

    // For an edit box's event filter: true for the shortcut-override event of Undo's or Redo's
    // keys, which the filter then swallows, so that the box does not take them for its own undo and
    // the window's Edit menu acts. The keys held are forgotten: releasing them is no typing.
    static bool passUndoKeysBy(const QEvent* event, KeyPressTracker& keys);

    QMenu* menu() const { return menu_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }

private:
    QMenu* menu_;
    QAction* undo_;
    QAction* redo_;
};
