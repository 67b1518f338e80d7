#pragma once

#include <QFrame>

class Console;
class QLabel;
class QPushButton;

// A red bar that says what is laid over the stage (a rig check from a remote) for as long as it
// is, with the button that ends it from the desk. Hidden while the stage shows the show.
class StageNoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit StageNoticeBar(Console& console, QWidget* parent = nullptr);

    // The bar's height at this width when shown (its text wraps), for windows that make room for it.
    int barHeight(int width) const;

signals:
    // The bar appeared, went, or says something else.
    void changed(bool shown);

private:
    void refresh();

    Console& console_;
    QLabel* text_;
    QPushButton* end_;
};
