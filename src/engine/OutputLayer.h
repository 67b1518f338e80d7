#pragma once

#include <QString>

class Console;

// Something laid over the mixed frame before it goes out, as blackout is: it may rewrite dmxOut
// after every mixer run. Taking it away and mixing again gives the frame the show makes.
class OutputLayer {
public:
    virtual ~OutputLayer() = default;
    virtual void applyTo(Console& console) = 0;
    // What the desk says while the layer changes the stage ("" while it changes nothing): every
    // window shows it, as plainly as blackout, so that nobody wonders why Go does not show.
    virtual QString notice() const = 0;
    // The operator ends it from the desk.
    virtual void end() = 0;
};
