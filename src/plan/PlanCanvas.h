#pragma once

#include "plan/PlanSymbolPainter.h"
#include "platform/gui/ColourScheme.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QTransform>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class StagePlan;

// Draws the stage plan (the picture, then one symbol per channel glowing with its output) and
// turns the mouse into picks and drags; the plan model decides what they mean. Only the symbols
// whose level, label or selection changed are drawn again.
class PlanCanvas : public QWidget {
    Q_OBJECT
public:
    PlanCanvas(const StagePlan& plan, QWidget* parent = nullptr);

    // The channels shown, with each one's label and kind mark ("" for a Dimmer).
    void setChannels(int channels, std::function<QString(int)> label, std::function<QString(int)> mark);
    void setPicture(const QImage& picture);
    // Output levels 0..255 of channels 1..n (index 0 is channel 1); repaints the symbols that changed.
    void showLevels(const std::vector<std::uint8_t>& levels);
    // A channel's label or kind changed: its symbol's texts are drawn anew.
    void showTexts(int channel);
    void setSelection(const std::vector<int>& channels);
    const std::vector<int>& selection() const { return selection_; }
    void setEditMode(bool on) { editMode_ = on; }
    void setScheme(ColourScheme scheme);
    // The places moved: everything is laid out and drawn again.
    void placesChanged();

    // Where a channel's symbol is drawn, in the canvas's pixels.
    QRect symbolArea(int channel) const;

signals:
    // A click, Ctrl+click or rubber band asks for this selection.
    void selectionAsked(const std::vector<int>& channels);
    // In edit mode the selection was dragged this far, in plan units.
    void dragged(QPointF offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();
    void drawSymbol(QPainter& painter, int channel, QPointF offset);
    QRectF extent() const;

    const StagePlan& plan_;
    int channels_ = 0;
    std::function<QString(int)> label_;
    std::function<QString(int)> mark_;
    std::vector<std::uint8_t> glow_; // glow steps shown, by channel - 1
    PlanSymbolPainter symbols_;
    std::vector<char> selected_;
    std::vector<int> selection_;
    QImage picture_;
    QPixmap scaledPicture_;
    QTransform toCanvas_;
    QTransform toPlan_;
    ColourScheme scheme_ = ColourScheme::Classic;
    bool editMode_ = false;
    // The mouse: where it went down (canvas pixels), and what it does.
    enum class Gesture { None, Band, Drag };
    Gesture gesture_ = Gesture::None;
    QPoint pressedAt_;
    QPoint mouseAt_;
    bool toggle_ = false;
};
