#pragma once

#include "platform/PrintDrawing.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class StagePlan;

// The stage plan printed as a lighting plot: the venue picture, every symbol with its channel number,
// label and kind mark, and a legend under it (what a symbol shows, the kind marks, the show, the
// date, the page). It holds a snapshot taken when the print was asked for, so it can be painted on
// the print job's thread while the show goes on, and on any paint device (a printer, a PDF, an
// image).
class PlanPlot : public PrintDrawing {
public:
    struct Symbol {
        int channel = 0;
        QRectF rect; // in plan units
        QString label;
        QString mark; // "" for a Dimmer
    };
    struct Content {
        QImage picture;     // null: no picture, or one that could not be read
        QRectF pictureArea; // where the picture lies, in plan units; empty without one
        std::vector<Symbol> symbols;
        QString title; // the show's name
        QString date;
        QString pictureNote; // a line of the legend about the picture
    };
    // Where the parts go on a page.
    struct Layout {
        QRectF plan;   // the plan's extent, scaled to fit
        QRectF legend; // the band under it
        double scale = 1;
        QPointF origin; // the page position of the plan's extent's top left corner
    };

    static constexpr const char* kHeading = "Lighting Plot";

    // The console's plan with channels 1..channels, their labels and kind marks.
    static Content contentOf(const StagePlan& plan, int channels, const std::function<QString(int)>& label,
                             const std::function<QString(int)>& mark);

    explicit PlanPlot(Content content);

    const Content& content() const { return content_; }
    // A plan wider than tall prints across the page.
    bool wide() const { return extent_.width() > extent_.height(); }
    Layout layout(const QRectF& page) const;
    // A symbol's box on the page.
    QRectF symbolOnPage(const Layout& layout, const Symbol& symbol) const;
    // The legend's lines of text, as they are written on the page.
    QStringList legendLines() const;

    void paint(QPainter& painter, const QRectF& page) const override;

private:
    void paintLegend(QPainter& painter, const Layout& layout) const;

    Content content_;
    QRectF extent_; // the picture and every symbol, in plan units
};
