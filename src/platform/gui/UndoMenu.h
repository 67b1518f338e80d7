#pragma once

#include <QString>
#include <functional>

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

    // True for the keys of Undo or Redo. An edit box that would take them for its own undo is
    // passed by (its shortcut-override event filtered out), so that the window's Edit menu acts.
    static bool isUndoOrRedoKey(const QEvent* event);

    QMenu* menu() const { return menu_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }

private:
    QMenu* menu_;
    QAction* undo_;
    QAction* redo_;
};
