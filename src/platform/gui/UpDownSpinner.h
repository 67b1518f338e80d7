#pragma once

#include <QWidget>

class QToolButton;

// An up-down spinner: two arrow buttons stacked in one control. It holds no value; it only says
// which arrow was pressed (repeating while an arrow is held, and for the Up and Down keys when the
// control has the focus).
class UpDownSpinner : public QWidget {
    Q_OBJECT
public:
    explicit UpDownSpinner(QWidget* parent = nullptr);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};
