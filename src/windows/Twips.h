#pragma once

// Window geometry is kept in twips (1/1440 inch); widgets are placed in pixels at the screen's
// logical resolution (96 dots per inch when no screen is known).
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);
