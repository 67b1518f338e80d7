#include "platform/gui/UpDownSpinner.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

UpDownSpinner::UpDownSpinner(QWidget* parent)
    : QWidget(parent), up_(arrowButton(Qt::UpArrow, "up", this)),
      down_(arrowButton(Qt::DownArrow, "down", this))
{
    setFocusPolicy(Qt::StrongFocus);
    connect(up_, &QToolButton::clicked, this, &UpDownSpinner::up);
    connect(down_, &QToolButton::clicked, this, &UpDownSpinner::down);
}

void UpDownSpinner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}

void UpDownSpinner::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        emit up();
    else if (event->key() == Qt::Key_Down)
        emit down();
    else
        QWidget::keyPressEvent(event);
}
