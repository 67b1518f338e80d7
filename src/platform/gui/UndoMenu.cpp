#include "platform/gui/UndoMenu.h"

#include "platform/gui/KeyPressTracker.h"

#include <QAction>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {
const QKeySequence kUndoKey(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedoKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
} // namespace

UndoMenu::UndoMenu(QMainWindow& window, QAction* before, std::function<void()> undo, std::function<void()> redo)
{
    menu_ = new QMenu(QStringLiteral("&Edit"), &window);
    menu_->setObjectName(QStringLiteral("mnuEdit"));
    window.menuBar()->insertMenu(before, menu_);
    undo_ = menu_->addAction(QStringLiteral("&Undo"));
    undo_->setObjectName(QStringLiteral("mnuUndo"));
    undo_->setShortcut(kUndoKey);
    QObject::connect(undo_, &QAction::triggered, menu_, [undo = std::move(undo)] { undo(); });
    redo_ = menu_->addAction(QStringLiteral("&Redo"));
    redo_->setObjectName(QStringLiteral("mnuRedo"));
    redo_->setShortcuts({kRedoKeys[0], kRedoKeys[1]});
    QObject::connect(redo_, &QAction::triggered, menu_, [redo = std::move(redo)] { redo(); });
    show({}, {});
}

void UndoMenu::show(const QString& undoText, const QString& redoText)
{
    // A cue number or a label in a step's name may hold "&", which the menu would take as an access key.
    const auto shown = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
    undo_->setEnabled(!undoText.isEmpty());
    undo_->setText(undoText.isEmpty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo ") + shown(undoText));
    redo_->setEnabled(!redoText.isEmpty());
    redo_->setText(redoText.isEmpty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo ") + shown(redoText));
}

bool UndoMenu::passUndoKeysBy(const QEvent* event, KeyPressTracker& keys)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const QKeySequence pressed(static_cast<const QKeyEvent*>(event)->keyCombination());
    if (pressed != kUndoKey && pressed != kRedoKeys[0] && pressed != kRedoKeys[1])
        return false;
    keys.forget();
    return true;
}
