#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// Checks that what a window shows can be read: every visible label's text fits the label, and the
// label lies wholly inside the window's client area (a control cut off by the window's edge or
// hidden under the menu bar cannot be read). Returns one line per fault; empty when all is legible.
inline QStringList illegibleLabels(const QWidget* window)
{
    QStringList faults;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const QFontMetrics metrics(label->font());
        const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                            -label->margin(), -label->margin());
        const QRect needed =
            label->wordWrap()
                ? metrics.boundingRect(QRect(0, 0, inside.width(), 10000), Qt::TextWordWrap, label->text())
                : QRect(0, 0, metrics.horizontalAdvance(label->text()), metrics.height());
        if (needed.width() > inside.width() || needed.height() > inside.height())
            faults << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                          .arg(label->objectName(), label->text())
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(inside.width())
                          .arg(inside.height());
        const QRect inWindow(label->mapTo(window, QPoint(0, 0)), label->size());
        if (!window->rect().contains(inWindow))
            faults << QStringLiteral("%1 lies outside the window").arg(label->objectName());
    }
    return faults;
}

// The same for the headings of a grid: each heading's text fits its column.
inline QStringList cutHeadings(const QHeaderView* header)
{
    QStringList faults;
    const QAbstractItemModel* model = header->model();
    for (int section = 0; section < header->count(); ++section) {
        const QString text = model->headerData(section, header->orientation()).toString();
        const QFontMetrics metrics(header->font());
        // The style's margins around a heading's text.
        const int needed =
            metrics.horizontalAdvance(text) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
        if (needed > header->sectionSize(section))
            faults << QStringLiteral("heading \"%1\" needs %2, has %3")
                          .arg(text)
                          .arg(needed)
                          .arg(header->sectionSize(section));
    }
    return faults;
}
