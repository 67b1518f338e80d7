#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class PrintDrawing;

// A printed listing as the printer receives it: text lines in named fonts, explicit page breaks,
// pages that are drawings, and hints for laying it out. It is plain data, so that the listings can be built and checked
// without a printer, and one printer adapter lays every listing on paper.
class PrintDocument {
public:
    enum class Pitch { Proportional, Fixed };

    struct Step {
        enum class Kind { Font, Line, NewPage, Drawing };
        Kind kind = Kind::Line;
        QString text;                      // the font family for Font, the text for Line
        Pitch pitch = Pitch::Proportional; // Font only: what a missing family falls back to
        // Line only: when the line is wider than the page it continues on the next lines, each
        // indented by wrapIndent blanks. With a wrapStep it breaks only after wrapIndent + k * wrapStep
        // characters, so that fixed-width columns stay under each other; with wrapStep 0 it breaks
        // after the last blank that fits.
        int wrapIndent = 0;
        int wrapStep = 1;
        std::shared_ptr<const PrintDrawing> drawing; // Drawing only: it fills a page of its own
    };

    // The job's title, as a print queue lists it.
    explicit PrintDocument(QString title = {});

    const QString& title() const { return title_; }

    // Lines that follow are printed in this font, at the document's one size. Before the first
    // font step the printer's own default font is used.
    void setFont(const QString& family, Pitch pitch);
    void addLine(const QString& text);
    void addTableLine(const QString& text, int wrapIndent, int wrapStep);
    void newPage();
    // A page of its own, drawn; what follows starts on the next page.
    void addDrawing(std::shared_ptr<const PrintDrawing> drawing);

    // Layout hints: the font size is chosen so that this many fixed-pitch characters fit across
    // the page and this many lines down it (0: no demand); it is never larger than the usual size.
    void setFitColumns(int columns) { fitColumns_ = columns; }
    void setFitLines(int lines) { fitLines_ = lines; }
    int fitColumns() const { return fitColumns_; }
    int fitLines() const { return fitLines_; }
    // A drawing wider than tall asks for the page across. A printer the operator set up in the
    // printer dialog keeps the operator's choice.
    void setLandscape(bool landscape) { landscape_ = landscape; }
    bool landscape() const { return landscape_; }

    const std::vector<Step>& steps() const { return steps_; }

    // Every line's text in order.
    QStringList lines() const;
    // The lines between explicit page breaks (a document without breaks is one page).
    QList<QStringList> pages() const;

private:
    QString title_;
    std::vector<Step> steps_;
    int fitColumns_ = 0;
    int fitLines_ = 0;
    bool landscape_ = false;
};
