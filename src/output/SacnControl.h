#pragma once

#include "output/SacnChoice.h"

// The sACN output as the device dialog sees it: the choice in force, and the operator's new one.
class SacnControl {
public:
    virtual ~SacnControl() = default;
    virtual SacnChoice sacnChoice() const = 0;
    // False (with a message to the operator) when the choice is refused; the output in force then
    // stays as it was.
    virtual bool applySacnChoice(const SacnChoice& choice) = 0;
};
