#pragma once

#include "platform/PrintDocument.h"

#include <QFont>
#include <QStringList>

class QPrinter;

// Lays a printed listing on the pages of a printer (a real one or a PDF file): one font size for
// the whole document, chosen so that its fit hints hold, a new page where the document asks for one
// or where a line would pass the bottom of the page, and lines wider than the page continued on
// the next lines. A font the system lacks falls back to one it has of the same pitch, so fixed-width
// columns still line up.
class PrintDocumentPainter {
public:
    static constexpr double kUsualPointSize = 10.0;
    static constexpr double kSmallestPointSize = 4.0;

    // False when the printer refused the job (for a PDF: the file could not be written).
    static bool paint(const PrintDocument& document, QPrinter& printer);

    // True when every character of the font takes the same width.
    static bool isFixedPitch(const QFont& font);
    // The font a font step prints in, at the given size.
    static QFont resolveFont(const QString& family, PrintDocument::Pitch pitch, double pointSize);

    // The pieces a line is printed as when only `capacity` characters fit across the page.
    static QStringList wrapFixed(const QString& text, int capacity, int wrapIndent, int wrapStep);
};
