#include "platform/gui/KeyPressTracker.h"

#include <QKeyEvent>

void KeyPressTracker::observe(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        pressed_.insert(static_cast<const QKeyEvent*>(event)->key());
        break;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        pressed_.clear();
        break;
    default:
        break;
    }
}

bool KeyPressTracker::takeRelease(const QEvent* event)
{
    if (event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return false;
    return pressed_.remove(key->key());
}
