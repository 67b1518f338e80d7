#include "windows/ArrangeLayout.h"

#include "engine/Values.h"

Arrangement ArrangeLayout::arrange(const ArrangeInput& in) {
    Arrangement a;
    const double halfScreen = values::floorOf(in.screenWidth / 2);

    a.cueList.top = 1;
    a.cueList.width = halfScreen;
    a.cueList.left = in.screenWidth - halfScreen;
    a.cueList.height = in.screenHeight - 500;

    a.output.top = 1;
    a.output.left = 1;
    a.output.width = halfScreen;
    a.output.height = kOutputHeight;

    a.run.top = kOutputHeight;
    a.run.left = 1;

    a.faders.top = kOutputHeight;
    a.faders.left = in.runWidth;
    a.faders.width = in.screenWidth - in.runWidth;
    a.faders.height = kFadersHeight;

    a.command.left = 1;
    a.command.top = kOutputHeight + in.runHeight;

    a.submasters.top = a.command.top;
    a.submasters.left = in.commandWidth;
    return a;
}
