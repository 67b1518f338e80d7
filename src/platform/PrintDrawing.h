#pragma once

class QPainter;
class QRectF;

// A page of a printed document that is drawn rather than written in lines (a lighting plot). It is
// painted on the print job's thread, so it holds a snapshot of what it shows and uses nothing of the
// window thread's (images, not pixmaps).
class PrintDrawing {
public:
    virtual ~PrintDrawing() = default;
    // Draws the whole page within `page`, in the printer's device pixels.
    virtual void paint(QPainter& painter, const QRectF& page) const = 0;
};
