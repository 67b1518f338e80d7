#include "plan/PlanCanvas.h"

#include "engine/StagePlan.h"
#include "plan/PlanGeometry.h"
#include "plan/PlanPick.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kClickSlack = 3; // pixels a click may move and stay a click

} // namespace

PlanCanvas::PlanCanvas(const StagePlan& plan, QWidget* parent) : QWidget(parent), plan_(plan)
{
    setObjectName(QStringLiteral("planCanvas"));
    // Every pixel is drawn by paintEvent: nothing underneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setMinimumSize(320, 240);
}

void PlanCanvas::setChannels(int channels, std::function<QString(int)> label,
                             std::function<QString(int)> mark)
{
    channels_ = std::clamp(channels, 0, StagePlan::kHighestChannel);
    label_ = std::move(label);
    mark_ = std::move(mark);
    glow_.assign(std::size_t(channels_), 0);
    symbols_.setChannels(channels_);
    selected_.assign(std::size_t(channels_), 0);
    const std::vector<int> kept = selection_; // setSelection() rebuilds selection_ from its argument
    setSelection(kept);
    layOut();
}

void PlanCanvas::setPicture(const QImage& picture)
{
    picture_ = picture;
    layOut();
}

void PlanCanvas::setScheme(ColourScheme scheme)
{
    scheme_ = scheme;
    symbols_.setScheme(scheme);
    update();
}

void PlanCanvas::placesChanged()
{
    layOut();
}

void PlanCanvas::showLevels(const std::vector<std::uint8_t>& levels)
{
    const std::size_t n = std::min(levels.size(), glow_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto step = std::uint8_t(PlanSymbolPainter::glowStep(levels[i]));
        if (step == glow_[i])
            continue;
        glow_[i] = step;
        update(symbolArea(int(i) + 1));
    }
}

void PlanCanvas::showTexts(int channel)
{
    if (channel < 1 || channel > channels_)
        return;
    symbols_.forgetText(channel);
    update(symbolArea(channel));
}

void PlanCanvas::setSelection(const std::vector<int>& channels)
{
    std::vector<char> next(std::size_t(channels_), 0);
    selection_.clear();
    for (const int channel : channels)
        if (channel >= 1 && channel <= channels_ && !next[std::size_t(channel - 1)]) {
            next[std::size_t(channel - 1)] = 1;
            selection_.push_back(channel);
        }
    for (int channel = 1; channel <= channels_; ++channel)
        if (next[std::size_t(channel - 1)] != selected_[std::size_t(channel - 1)])
            update(symbolArea(channel));
    selected_ = std::move(next);
}

QRect PlanCanvas::symbolArea(int channel) const
{
    // A pixel more on each side for the selection's border and the rounding.
    return toCanvas_.mapRect(plan_.symbolRect(channel)).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// The picture and every symbol; without a picture, only the symbols, with room around them, so that
// a few channels in a row are shown large.
QRectF PlanCanvas::extent() const
{
    QRectF all = plan_.hasArea() ? QRectF(QPointF(0, 0), plan_.area()) : QRectF();
    for (int channel = 1; channel <= channels_; ++channel)
        all |= plan_.symbolRect(channel);
    if (!plan_.hasArea()) {
        const double room = plan_.pitch() / 2;
        all.adjust(-room, -room, room, room);
    }
    return all.isEmpty() ? QRectF(QPointF(0, 0), plan_.area()) : all;
}

void PlanCanvas::layOut()
{
    const QRectF all = extent();
    const double margin = 8;
    const double scale = std::max(
        1e-6, std::min((width() - 2 * margin) / all.width(), (height() - 2 * margin) / all.height()));
    const QPointF origin((width() - all.width() * scale) / 2, (height() - all.height() * scale) / 2);
    toCanvas_ = QTransform().translate(-all.left(), -all.top()) * QTransform().scale(scale, scale) *
                QTransform().translate(origin.x(), origin.y());
    toPlan_ = toCanvas_.inverted();
    symbols_.forgetTexts();
    // The picture is scaled once per layout, not at each repaint.
    const QRect pictureArea = toCanvas_.mapRect(QRectF(QPointF(0, 0), plan_.area())).toRect();
    scaledPicture_ = picture_.isNull() || pictureArea.isEmpty()
                         ? QPixmap()
                         : QPixmap::fromImage(picture_.scaled(pictureArea.size(), Qt::IgnoreAspectRatio,
                                                              Qt::SmoothTransformation));
    update();
}

void PlanCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PlanCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Only what the paint event asks for: a few symbols of a fade are a few small rectangles.
    const QRegion dirty = event->region();
    const ColourPair ground = colour_scheme::colours(scheme_, SchemeColour::PlanSymbol);
    const QPoint at = toCanvas_.map(QPointF(0, 0)).toPoint();
    for (const QRect& r : dirty) {
        painter.fillRect(r, scheme_ == ColourScheme::Dark ? QColor(18, 18, 18) : QColor(250, 250, 250));
        const QRect shown = r & QRect(at, scaledPicture_.size());
        if (!scaledPicture_.isNull() && !shown.isEmpty())
            painter.drawPixmap(shown, scaledPicture_, shown.translated(-at));
    }
    if (scaledPicture_.isNull() && plan_.hasArea()) {
        // A picture that could not be read: its place is outlined.
        painter.setPen(ground.back.darker(scheme_ == ColourScheme::Dark ? 60 : 115));
        painter.drawRect(toCanvas_.mapRect(QRectF(QPointF(0, 0), plan_.area())));
    }
    const QPointF dragOffset = gesture_ == Gesture::Drag
                                   ? toPlan_.map(QPointF(mouseAt_)) - toPlan_.map(QPointF(pressedAt_))
                                   : QPointF();
    const QRect bounds = dirty.boundingRect();
    for (int channel = 1; channel <= channels_; ++channel) {
        const bool moving = gesture_ == Gesture::Drag && selected_[std::size_t(channel - 1)];
        const QRect area = symbolArea(channel);
        if (moving || (area.intersects(bounds) && dirty.intersects(area)))
            drawSymbol(painter, channel, moving ? dragOffset : QPointF());
    }
    if (gesture_ == Gesture::Band) {
        painter.setPen(
            QPen(colour_scheme::colours(scheme_, SchemeColour::PlanSelected).text, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(pressedAt_, mouseAt_).normalized());
    }
}

void PlanCanvas::drawSymbol(QPainter& painter, int channel, QPointF offset)
{
    const QRect box =
        toCanvas_.mapRect(plan_.symbolRect(channel).translated(offset)).toRect().adjusted(1, 1, -1, -1);
    symbols_.draw(painter, channel, box, glow_[std::size_t(channel - 1)], selected_[std::size_t(channel - 1)],
                  label_ ? label_(channel) : QString(), mark_ ? mark_(channel) : QString());
}

void PlanCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_ = mouseAt_ = event->position().toPoint();
    toggle_ = event->modifiers() & Qt::ControlModifier;
    const int hit = plan_geometry::symbolAt(plan_, channels_, toPlan_.map(event->position()));
    if (hit == 0) {
        gesture_ = Gesture::Band;
        return;
    }
    const bool alreadySelected = selected_[std::size_t(hit - 1)];
    // In edit mode a press on a selected symbol grabs the whole selection; otherwise it picks.
    if (!(editMode_ && alreadySelected && !toggle_))
        emit selectionAsked(plan_pick::clicked(selection_, hit, toggle_));
    gesture_ = editMode_ && !toggle_ ? Gesture::Drag : Gesture::None;
}

void PlanCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (gesture_ == Gesture::None)
        return;
    const QRect before = QRect(pressedAt_, mouseAt_).normalized();
    mouseAt_ = event->position().toPoint();
    if (gesture_ == Gesture::Band)
        update(before.united(QRect(pressedAt_, mouseAt_).normalized()).adjusted(-2, -2, 2, 2));
    else
        update();
}

void PlanCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || gesture_ == Gesture::None)
        return;
    mouseAt_ = event->position().toPoint();
    const Gesture gesture = gesture_;
    gesture_ = Gesture::None;
    const bool moved = (mouseAt_ - pressedAt_).manhattanLength() > kClickSlack;
    update();
    if (gesture == Gesture::Band) {
        if (!moved) {
            emit selectionAsked(plan_pick::clicked(selection_, 0, toggle_));
            return;
        }
        const QRectF band = toPlan_.mapRect(QRectF(QRect(pressedAt_, mouseAt_).normalized()));
        emit selectionAsked(
            plan_pick::banded(selection_, plan_geometry::symbolsIn(plan_, channels_, band), toggle_));
    } else if (gesture == Gesture::Drag && moved) {
        emit dragged(toPlan_.map(QPointF(mouseAt_)) - toPlan_.map(QPointF(pressedAt_)));
    }
}
