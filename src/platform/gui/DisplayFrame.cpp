#include "platform/gui/DisplayFrame.h"

#include <QWidget>
#include <algorithm>

DisplayFrame::DisplayFrame(std::function<void()> draw, QObject* parent) : QObject(parent), draw_(std::move(draw))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DisplayFrame::fire);
}

bool DisplayFrame::due() const { return !sinceDrawn_.isValid() || sinceDrawn_.nsecsElapsed() >= kFrameNs; }

void DisplayFrame::arm()
{
    if (due()) {
        // This turn of the event loop: a zero timer, which a pending later one gives way to.
        if (!timer_.isActive() || timer_.interval() != 0)
            timer_.start(0);
        return;
    }
    if (timer_.isActive())
        return;
    // Two frames after the last redraw: a change stream faster than the screen gets there first
    // and is drawn on its own turn, so this timer only wakes the program for the last change.
    const qint64 waitNs = 2 * kFrameNs - sinceDrawn_.nsecsElapsed();
    timer_.start(int(std::max<qint64>(1, (waitNs + 999'999) / 1'000'000)));
}

void DisplayFrame::request()
{
    drawPending_ = true;
    arm();
}

void DisplayFrame::hold(QWidget* control)
{
    if (!control)
        return;
    if (due() && !timer_.isActive()) {
        // Drawn in this turn by Qt itself; the frame counts from now.
        sinceDrawn_.start();
        return;
    }
    if (std::find(held_.begin(), held_.end(), control) == held_.end()) {
        control->setUpdatesEnabled(false);
        held_.emplace_back(control);
    }
    arm();
}

void DisplayFrame::fire()
{
    sinceDrawn_.start();
    // Enabling a control's updates again repaints it with the value it holds now.
    std::vector<QPointer<QWidget>> held;
    held.swap(held_);
    for (const QPointer<QWidget>& control : held)
        if (control)
            control->setUpdatesEnabled(true);
    if (drawPending_) {
        drawPending_ = false;
        if (draw_)
            draw_();
    }
}
