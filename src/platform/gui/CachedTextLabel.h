#pragma once

#include <QLabel>

// A label for a value that changes many times a second (a level, the time left of a fade). It
// paints its backdrop and its plain text with one painter, and draws the glyphs of texts shaped
// before (by any such label in the same font): a level that comes back, or a repaint, shapes no
// text. Its palette's Window colour fills it, so that a change never repaints what is behind.
//
// Plain text only, in one line, placed by the label's alignment as a QLabel places it.
class CachedTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit CachedTextLabel(const QString& text = {}, QWidget* parent = nullptr);
    explicit CachedTextLabel(QWidget* parent) : CachedTextLabel(QString(), parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
