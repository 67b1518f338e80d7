#pragma once

class QSlider;
class QWidget;

// Controls that a running fade changes many times a second paint their own backdrop, so that a
// change repaints the control alone and not the window and the frames behind it.
namespace own_backdrop {

// Where the control stands: on a window's plain background, or inside a group box, whose inside
// the default style tints a shade darker.
enum class On { Window, GroupBox };

// The control fills its whole rectangle before it draws (one that paints opaquely itself, as a
// CachedTextLabel does, takes only the colour).
void paint(QWidget& control, On on);

// A slider also gets Qt's plain "Windows" look, a flat fader cap on a line. The default style
// draws the groove from a pixmap that Qt blends on a thread pool once it is taller than about 96
// pixels, which woke three threads at every step of the crossfader.
void paintSlider(QSlider& slider, On on);

} // namespace own_backdrop
