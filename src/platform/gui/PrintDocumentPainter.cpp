#include "platform/gui/PrintDocumentPainter.h"

#include "platform/PrintDrawing.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace {

using Step = PrintDocument::Step;

// One font of the document as it prints: the font and its measures on the printer.
struct PrintFont {
    QFont font;
    double lineSpacing = 0;
    double ascent = 0;
    double charAdvance = 0; // fixed pitch only
    bool fixed = false;
    QRawFont raw; // fixed pitch only: the font at the printer's resolution, for placing glyphs directly
};

PrintFont measured(const QFont& font, QPaintDevice* device)
{
    const QFontMetricsF metrics(font, device);
    PrintFont out;
    out.font = font;
    out.lineSpacing = metrics.lineSpacing();
    out.ascent = metrics.ascent();
    out.fixed = PrintDocumentPainter::isFixedPitch(font);
    out.charAdvance = metrics.horizontalAdvance(QLatin1Char('0'));
    if (out.fixed)
        out.raw = QRawFont::fromFont(QFont(font, device));
    return out;
}

QFont defaultFont(double pointSize)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QFont fontOf(const Step& step, double pointSize)
{
    return PrintDocumentPainter::resolveFont(step.text, step.pitch, pointSize);
}

// The fixed-pitch font the columns are fitted with: the document's first, else the system's.
QFont fittingFont(const PrintDocument& document, double pointSize)
{
    for (const Step& step : document.steps())
        if (step.kind == Step::Kind::Font && step.pitch == PrintDocument::Pitch::Fixed)
            return fontOf(step, pointSize);
    return PrintDocumentPainter::resolveFont(QString(), PrintDocument::Pitch::Fixed, pointSize);
}

// The tallest line of any font the document uses.
double tallestLine(const PrintDocument& document, double pointSize, QPaintDevice* device)
{
    double tallest = measured(defaultFont(pointSize), device).lineSpacing;
    for (const Step& step : document.steps())
        if (step.kind == Step::Kind::Font)
            tallest = std::max(tallest, measured(fontOf(step, pointSize), device).lineSpacing);
    return tallest;
}

// The largest size, up to the usual one, at which the fit hints hold on a page of this size.
double chooseSize(const PrintDocument& document, QPaintDevice* device, const QSizeF& page)
{
    double size = PrintDocumentPainter::kUsualPointSize;
    auto fits = [&](double candidate) {
        if (document.fitColumns() > 0) {
            const double advance = measured(fittingFont(document, candidate), device).charAdvance;
            if (advance <= 0 || std::floor(page.width() / advance) < document.fitColumns())
                return false;
        }
        if (document.fitLines() > 0 &&
            std::floor(page.height() / tallestLine(document, candidate, device)) < document.fitLines())
            return false;
        return true;
    };
    // Measures grow nearly in proportion to the size: scale once, then step down while hinting
    // rounds a measure up.
    if (document.fitColumns() > 0) {
        const double advance = measured(fittingFont(document, size), device).charAdvance;
        if (advance > 0)
            size = std::min(size, size * page.width() / (document.fitColumns() * advance));
    }
    if (document.fitLines() > 0)
        size = std::min(size,
                        size * page.height() / (document.fitLines() * tallestLine(document, size, device)));
    size = std::max(PrintDocumentPainter::kSmallestPointSize, std::floor(size * 4) / 4);
    while (size > PrintDocumentPainter::kSmallestPointSize && !fits(size))
        size -= 0.25;
    return size;
}

// How many characters of text, from `from` on, fit across the page in a proportional font; a break
// at the last blank that fits is preferred.
int proportionalBreak(const QString& text, qsizetype from, const QFontMetricsF& metrics, double width)
{
    qsizetype low = 1, high = text.size() - from;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.mid(from, middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (from + low < text.size()) {
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), from + low - 1);
        if (blank > from)
            return int(blank - from + 1);
    }
    return int(low);
}

QStringList wrapProportional(const QString& text, const QFontMetricsF& metrics, double width)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= width)
        return {text};
    QStringList pieces;
    qsizetype from = 0;
    while (from < text.size()) {
        const int count = proportionalBreak(text, from, metrics, width);
        pieces << text.mid(from, count);
        from += count;
    }
    return pieces;
}

// Control characters (a tab or line break typed into a title) print as blanks, so that they
// neither break a line nor shift its columns.
QString printable(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return out;
}

// Paints the lines, page by page.
class PagePainter {
public:
    PagePainter(QPainter& painter, QPrinter& printer, const QSizeF& page)
        : painter_(painter), printer_(printer), page_(page)
    {
    }

    void setFont(const PrintFont& font)
    {
        font_ = font;
        painter_.setFont(font.font);
    }

    void newPage()
    {
        printer_.newPage();
        y_ = 0;
    }

    // A drawing takes a page of its own: after lines it starts a new one, and what follows it does.
    void drawing(const PrintDrawing& drawing)
    {
        if (y_ > 0)
            newPage();
        painter_.save();
        drawing.paint(painter_, QRectF(QPointF(0, 0), page_));
        painter_.restore();
        y_ = page_.height();
    }

    void line(const Step& step)
    {
        const QString text = printable(step.text);
        QStringList pieces;
        if (font_.fixed && font_.charAdvance > 0) {
            const int capacity = std::max(1, int(std::floor(page_.width() / font_.charAdvance)));
            pieces = PrintDocumentPainter::wrapFixed(text, capacity, step.wrapIndent, step.wrapStep);
        } else {
            pieces = wrapProportional(text, QFontMetricsF(font_.font, &printer_), page_.width());
        }
        for (const QString& piece : pieces)
            paintPiece(piece);
    }

private:
    void paintPiece(const QString& piece)
    {
        if (y_ > 0 && y_ + font_.lineSpacing > page_.height())
            newPage();
        // Blanks print as nothing: only the text between the first and last non-blank is drawn,
        // placed by its column in a fixed-pitch font.
        qsizetype first = 0;
        while (first < piece.size() && piece[first] == QLatin1Char(' '))
            ++first;
        qsizetype last = piece.size();
        while (last > first && piece[last - 1] == QLatin1Char(' '))
            --last;
        if (last > first) {
            const double x = font_.fixed ? first * font_.charAdvance : 0;
            const QString shown = font_.fixed ? piece.mid(first, last - first) : piece.left(last);
            if (!font_.fixed || !placeGlyphs(shown, QPointF(x, y_ + font_.ascent)))
                painter_.drawText(QPointF(x, y_ + font_.ascent), shown);
        }
        y_ += font_.lineSpacing;
    }

    // A fixed-pitch line of plain Latin text needs no shaping: each character's glyph goes to its
    // column. This keeps a listing of hundreds of thousands of fields quick to print. False when
    // the text needs the full text layout (other scripts, or a glyph the font lacks).
    bool placeGlyphs(const QString& text, const QPointF& origin)
    {
        if (!font_.raw.isValid())
            return false;
        for (const QChar c : text)
            if (c.unicode() > 0xff)
                return false;
        const QList<quint32> glyphs = font_.raw.glyphIndexesForString(text);
        if (glyphs.size() != text.size())
            return false;
        QList<quint32> shown;
        QList<QPointF> positions;
        shown.reserve(glyphs.size());
        positions.reserve(glyphs.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char(' '))
                continue;
            if (glyphs[i] == 0)
                return false;
            shown << glyphs[i];
            positions << QPointF(double(i) * font_.charAdvance, 0);
        }
        QGlyphRun run;
        run.setRawFont(font_.raw);
        run.setGlyphIndexes(shown);
        run.setPositions(positions);
        painter_.drawGlyphRun(origin, run);
        return true;
    }

    QPainter& painter_;
    QPrinter& printer_;
    QSizeF page_;
    PrintFont font_;
    double y_ = 0;
};

} // namespace

bool PrintDocumentPainter::isFixedPitch(const QFont& font)
{
    // Measured rather than asked: font databases do not always know a monospaced font as one.
    const QFontMetricsF metrics(font);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (const QChar c : {QLatin1Char('i'), QLatin1Char('W'), QLatin1Char(' '), QLatin1Char('-')})
        if (std::abs(metrics.horizontalAdvance(c) - zero) > zero * 0.01)
            return false;
    return zero > 0;
}

QFont PrintDocumentPainter::resolveFont(const QString& family, PrintDocument::Pitch pitch, double pointSize)
{
    const bool fixed = pitch == PrintDocument::Pitch::Fixed;
    QFont font(family);
    font.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    font.setFixedPitch(fixed);
    font.setPointSizeF(pointSize);
    if (!fixed || isFixedPitch(font))
        return font;
    // The system lacks the family: take a fixed-pitch font it has, so the columns stay in line.
    QList<QFont> candidates{QFontDatabase::systemFont(QFontDatabase::FixedFont)};
    for (const char* name :
         {"DejaVu Sans Mono", "Liberation Mono", "Nimbus Mono PS", "Noto Sans Mono", "Courier"})
        candidates << QFont(QString::fromLatin1(name));
    for (QFont candidate : candidates) {
        candidate.setPointSizeF(pointSize);
        if (isFixedPitch(candidate))
            return candidate;
    }
    return font;
}

QStringList PrintDocumentPainter::wrapFixed(const QString& text, int capacity, int wrapIndent, int wrapStep)
{
    capacity = std::max(1, capacity);
    if (text.size() <= capacity)
        return {text};
    // Continuation lines keep the indent only when something fits beside it.
    const int indent = capacity - wrapIndent >= std::max(1, wrapStep) ? wrapIndent : 0;
    const QString blanks(indent, QLatin1Char(' '));
    QStringList pieces;
    qsizetype from = 0;
    bool first = true;
    while (from < text.size()) {
        const QString prefix = first ? QString() : blanks;
        const int room = capacity - int(prefix.size());
        if (text.size() - from <= room) {
            pieces << prefix + text.mid(from);
            break;
        }
        qsizetype count = room;
        if (wrapStep > 0) {
            const int lead = first ? indent : 0; // the first line's fields start after the indent
            if (room - lead >= wrapStep)
                count = lead + (room - lead) / wrapStep * wrapStep;
        } else {
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), from + room - 1);
            if (blank > from)
                count = blank - from + 1;
        }
        pieces << prefix + text.mid(from, count);
        from += count;
        first = false;
    }
    return pieces;
}

bool PrintDocumentPainter::paint(const PrintDocument& document, QPrinter& printer)
{
    printer.setDocName(document.title());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    const double size = chooseSize(document, &printer, page);

    PagePainter pages(painter, printer, page);
    pages.setFont(measured(defaultFont(size), &printer));
    for (const Step& step : document.steps()) {
        switch (step.kind) {
        case Step::Kind::Font:
            pages.setFont(measured(fontOf(step, size), &printer));
            break;
        case Step::Kind::NewPage:
            pages.newPage();
            break;
        case Step::Kind::Line:
            pages.line(step);
            break;
        case Step::Kind::Drawing:
            pages.drawing(*step.drawing);
            break;
        }
    }
    return painter.end();
}
