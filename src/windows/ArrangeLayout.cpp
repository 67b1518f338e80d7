#include "windows/ArrangeLayout.h"

#include "engine/Values.h"

#include <algorithm>

namespace {

// The wanted size where there is room for it, else the room, but never less than the least size.
double fitted(double wanted, double least, double room)
{
    return std::max(least, std::min(wanted, room));
}

// Moves a frame back onto the screen where it reaches beyond the right or bottom edge; a frame
// larger than the screen keeps its top left corner (and so its title bar) on the screen.
QRectF keptOnScreen(QRectF frame, const QRectF& screen)
{
    frame.moveLeft(std::max(screen.left(), std::min(frame.left(), screen.right() - frame.width())));
    frame.moveTop(std::max(screen.top(), std::min(frame.top(), screen.bottom() - frame.height())));
    return frame;
}

} // namespace

Arrangement ArrangeLayout::arrange(const ArrangeInput& in)
{
    const QRectF& s = in.screen;
    const double x0 = s.left();
    const double y0 = s.top();
    const double half = values::floorOf(s.width() / 2);
    const QSizeF run = in.run.preferred;
    const QSizeF command = in.command.preferred;
    Arrangement a;

    const double cueListWidth = std::min(s.width(), std::max(half, in.cueList.minimum.width()));
    a.cueList = QRectF(x0 + s.width() - cueListWidth, y0 + 1, cueListWidth,
                       fitted(s.height() - kCueListShortfall, in.cueList.minimum.height(), s.height()));

    // The output monitor leaves room under it for the run console and the command line, and for
    // the faders at their least.
    const double outputHeight = fitted(
        kOutputHeight + in.decoration.height(), in.output.minimum.height(),
        std::min(s.height() - run.height() - command.height(), s.height() - in.faders.minimum.height()));
    a.output =
        QRectF(x0 + 1, y0 + 1, std::min(s.width(), std::max(half, in.output.minimum.width())), outputHeight);

    const double belowOutput = y0 + outputHeight;
    a.run = QRectF(QPointF(x0 + 1, std::min(belowOutput, s.bottom() - run.height())), run);

    const double fadersRoom = s.width() - run.width();
    a.faders = QRectF(
        x0 + run.width(), belowOutput, std::max(fadersRoom, in.faders.minimum.width()),
        fitted(kFadersHeight + in.decoration.height(), in.faders.minimum.height(), s.bottom() - belowOutput));

    const double commandTop = std::min(a.run.bottom(), s.bottom() - command.height());
    a.command = QRectF(QPointF(x0 + 1, commandTop), command);

    const double submastersLeft = x0 + command.width();
    const QSizeF submasters(
        fitted(in.submasters.preferred.width(), in.submasters.minimum.width(), s.right() - submastersLeft),
        fitted(in.submasters.preferred.height(), in.submasters.minimum.height(), s.bottom() - commandTop));
    // Too low to stay beside the command line, the submaster window goes to the bottom right
    // corner: over the foot of the cue list, which the faders cover there already, rather than
    // over the faders' first columns.
    const bool fitsBeside = commandTop + submasters.height() <= s.bottom();
    a.submasters =
        fitsBeside
            ? QRectF(QPointF(submastersLeft, commandTop), submasters)
            : QRectF(QPointF(s.right() - submasters.width(), s.bottom() - submasters.height()), submasters);

    for (QRectF* frame : {&a.cueList, &a.output, &a.run, &a.faders, &a.command, &a.submasters})
        *frame = keptOnScreen(*frame, s);
    return a;
}
