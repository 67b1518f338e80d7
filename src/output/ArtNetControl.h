#pragma once

// Starts or stops the Art-Net output after the operator's choice in the device dialog
// (the console's artnetEnabled and artnetHost values).
class ArtNetControl {
public:
    virtual ~ArtNetControl() = default;
    virtual void applyArtNetChoice() = 0;
};
