#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

// Paces a window's redraws to the display: at most one per frame of a 60 Hz screen, however many
// mixer runs or fade ticks came in between. A change that comes a frame or more after the last
// redraw is drawn in the same turn of the event loop; one that comes sooner waits for the next
// change at least a frame later, or at the latest two frames after the last redraw. So a fade that
// ticks faster than the screen wakes the program for no redraw of its own.
//
// Two ways to be paced: request() runs the window's draw function; hold() keeps a control whose
// value was already set (a slider the console moves) from repainting until the frame is due.
class DisplayFrame : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFrameNs = 16'666'667; // 60 Hz

    explicit DisplayFrame(std::function<void()> draw = {}, QObject* parent = nullptr);

    // The window's values changed: draw them once the frame is due.
    void request();
    // `control` just took a new value: it repaints now if a frame is due, else when it is.
    void hold(QWidget* control);

private:
    bool due() const;
    void arm();
    void fire();

    std::function<void()> draw_;
    QTimer timer_;
    QElapsedTimer sinceDrawn_;
    bool drawPending_ = false;
    std::vector<QPointer<QWidget>> held_;
};
