#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <map>

// Counts the paint events of the controls it watches, by object name.
struct PaintCounter : QObject {
    std::map<QString, int> paints;
    void watch(QWidget* control) { control->installEventFilter(this); }
    // The window or control and everything in it.
    void watchAll(QWidget* root)
    {
        watch(root);
        for (QWidget* child : root->findChildren<QWidget*>())
            watch(child);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                     : watched->objectName()];
        return false;
    }
    int total() const
    {
        int sum = 0;
        for (const auto& [name, count] : paints)
            sum += count;
        return sum;
    }
};
