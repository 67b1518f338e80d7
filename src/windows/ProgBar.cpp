#include "windows/ProgBar.h"

#include "windows/ColourCode.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

ProgBar::ProgBar(QWidget* parent) : QFrame(parent)
{
    // The border and the two fills cover every pixel: a new value repaints the bar alone, not the
    // window behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    props_.setListener([this](QLatin1String name, BarGraphProperties::Effect effect) {
        onPropertyStored(name, effect);
    });
    props_.applyDefaults();
}

void ProgBar::onPropertyStored(QLatin1String savedName, BarGraphProperties::Effect effect)
{
    if (savedName == QLatin1String("BorderStyle"))
        setFrameStyle(props_.borderStyle() == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    // A monitor sets hundreds of values a second; the name is made only for someone listening.
    static const QMetaMethod changed = QMetaMethod::fromSignal(&ProgBar::propertyChanged);
    if (isSignalConnected(changed))
        emit propertyChanged(QString(savedName));
    // Rescaling is implicit: the paint maps the Max - Min units onto the widget's current size,
    // so a resize or a range change both come down to one repaint. A new value that moves the
    // fill by no pixel repaints nothing: at a hundred pixels, two steps of three in a fade.
    (void)effect;
    const Shown now = shownNow();
    if (now == shown_)
        return;
    shown_ = now;
    update();
}

ProgBar::Shown ProgBar::shownNow() const
{
    const QRect area = contentsRect();
    return {props_.backColor(), props_.barColor(), props_.vertical(), props_.borderStyle(),
            props_.fillBoundary(props_.vertical() ? area.height() : area.width())};
}

void ProgBar::paintEvent(QPaintEvent* event)
{
    (void)event;
    shown_ = shownNow();
    QPainter painter(this);
    // The border as the plain box frame draws it, as four fills: one painter for the whole bar,
    // and no outline to rasterise at every step of a fade.
    if (const int line = frameWidth(); line > 0) {
        const QColor ink = palette().windowText().color();
        const QRect r = rect();
        painter.fillRect(QRect(r.left(), r.top(), r.width(), line), ink);
        painter.fillRect(QRect(r.left(), r.bottom() - line + 1, r.width(), line), ink);
        painter.fillRect(QRect(r.left(), r.top(), line, r.height()), ink);
        painter.fillRect(QRect(r.right() - line + 1, r.top(), line, r.height()), ink);
    }
    const QRect area = contentsRect();
    if (area.isEmpty())
        return;
    const QColor back = colourcode::toColour(props_.backColor(), palette());
    const QColor bar = colourcode::toColour(props_.barColor(), palette());
    if (props_.vertical()) {
        const int boundary = props_.fillBoundary(area.height());
        painter.fillRect(QRect(area.left(), area.top(), area.width(), boundary), back);
        if (props_.value() > props_.min())
            painter.fillRect(QRect(area.left(), area.top() + boundary, area.width(), area.height() - boundary), bar);
    } else {
        const int boundary = props_.fillBoundary(area.width());
        painter.fillRect(QRect(area.left() + boundary, area.top(), area.width() - boundary, area.height()), back);
        if (props_.value() > props_.min())
            painter.fillRect(QRect(area.left(), area.top(), boundary, area.height()), bar);
    }
}

void ProgBar::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps the release coming here.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ProgBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit Click();
}
