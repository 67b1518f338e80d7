#include "platform/gui/CachedTextLabel.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A text shaped once: its glyphs, placed from the top left of its line.
struct ShapedText {
    QList<QGlyphRun> glyphs;
    qreal width = 0;
    int height = 0;
};

// The texts of all such labels, by font: levels are a few hundred texts in one or two fonts. The
// glyphs are kept rather than laid-out text objects, which lay themselves out again wherever they
// are drawn at another place of the window.
const ShapedText& shaped(const QString& text, const QFont& font, QPaintDevice* device)
{
    struct Key {
        QFont font;
        int dpi;
        bool operator==(const Key&) const = default;
    };
    static std::vector<std::pair<Key, QHash<QString, ShapedText>>> fonts;
    constexpr qsizetype kMostTexts = 1024;
    const Key key{font, device ? device->logicalDpiY() : 0};
    auto byFont = std::find_if(fonts.begin(), fonts.end(), [&](const auto& entry) { return entry.first == key; });
    if (byFont == fonts.end()) {
        if (fonts.size() >= 8)
            fonts.clear();
        byFont = fonts.insert(fonts.end(), {key, {}});
    }
    QHash<QString, ShapedText>& texts = byFont->second;
    auto it = texts.find(text);
    if (it == texts.end()) {
        if (texts.size() >= kMostTexts)
            texts.clear();
        QTextLayout layout(text, font, device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        ShapedText shape;
        if (line.isValid()) {
            shape.glyphs = layout.glyphRuns();
            shape.width = line.naturalTextWidth();
            shape.height = int(std::ceil(line.height()));
        }
        it = texts.insert(text, shape);
    }
    return *it;
}

} // namespace

CachedTextLabel::CachedTextLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CachedTextLabel::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    if (text().isEmpty())
        return;
    painter.setFont(font());
    const ShapedText& shape = shaped(text(), painter.font(), painter.device());
    // Placed as QPainter::drawText places an aligned line: across by its exact width, down by
    // whole pixels.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const QRect area = contentsRect();
    qreal x = area.x();
    if (align & Qt::AlignRight)
        x += area.width() - shape.width;
    else if (align & Qt::AlignHCenter)
        x += (area.width() - shape.width) / 2;
    int y = area.y();
    if (align & Qt::AlignBottom)
        y += area.height() - shape.height;
    else if (align & Qt::AlignVCenter)
        y += (area.height() - shape.height) / 2;
    painter.setPen(palette().color(foregroundRole()));
    for (const QGlyphRun& run : shape.glyphs)
        painter.drawGlyphRun(QPointF(x, y), run);
}
