#include "windows/ArrangeLayout.h"

#include "engine/Values.h"

Arrangement ArrangeLayout::arrange(const ArrangeInput& in) {
    Arrangement a;
    const double halfScreen = values::floorOf(in.screenWidth / 2);
    const double x0 = in.screenLeft;
    const double y0 = in.screenTop;

    a.cueList.top = y0 + 1;
    a.cueList.width = halfScreen - in.frameWidth;
    a.cueList.left = x0 + in.screenWidth - halfScreen;
    a.cueList.height = in.screenHeight - 500 - in.frameHeight;

    a.output.top = y0 + 1;
    a.output.left = x0 + 1;
    a.output.width = halfScreen - in.frameWidth;
    a.output.height = kOutputHeight;

    const double belowOutput = y0 + kOutputHeight + in.frameHeight;
    a.run.top = belowOutput;
    a.run.left = x0 + 1;

    a.faders.top = belowOutput;
    a.faders.left = x0 + in.runWidth + in.frameWidth;
    a.faders.width = in.screenWidth - in.runWidth - 2 * in.frameWidth;
    a.faders.height = kFadersHeight;

    a.command.left = x0 + 1;
    a.command.top = belowOutput + in.runHeight + in.frameHeight;

    a.submasters.top = a.command.top;
    a.submasters.left = x0 + in.commandWidth + in.frameWidth;
    return a;
}
