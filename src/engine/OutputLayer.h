#pragma once

class Console;

// Something laid over the mixed frame before it goes out, as blackout is: it may rewrite dmxOut
// after every mixer run. Taking it away and mixing again gives the frame the show makes.
class OutputLayer {
public:
    virtual ~OutputLayer() = default;
    virtual void applyTo(Console& console) = 0;
};
