#include "platform/gui/OwnBackdrop.h"

#include "platform/gui/ColourScheme.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>

namespace own_backdrop {

namespace {

// One style for every such slider, owned by the application.
QStyle* plainStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

} // namespace

void paint(QWidget& control, On on)
{
    if (on == On::GroupBox) {
        QPalette palette = control.palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Window).darker(101));
        control.setPalette(palette);
        // The shade follows the window's when the colour scheme changes.
        colour_scheme::onChange(control, [&control](ColourScheme) {
            QPalette shaded = control.palette();
            shaded.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window).darker(101));
            control.setPalette(shaded);
        });
    }
    // A control that fills itself needs only the colour.
    if (!control.testAttribute(Qt::WA_OpaquePaintEvent))
        control.setAutoFillBackground(true);
}

void paintSlider(QSlider& slider, On on)
{
    if (QStyle* style = plainStyle())
        slider.setStyle(style);
    paint(slider, on);
}

} // namespace own_backdrop
