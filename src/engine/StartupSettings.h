#pragma once

#include <QString>

class SettingsStore;

// Window places and sizes in twips, as kept between runs.
struct WindowPlacement {
    float mainTop = 3630, mainLeft = 0;
    int mainWidth = 6000; // applied only above 500
    float runTop = 3630, runLeft = 10900;
    float cueListTop = 0, cueListLeft = 13440;
    int cueListWidth = 6000; // applied only above 500
    float cueListHeight = 6000;
    float outputTop = 0, outputLeft = 0;
    float commandTop = 0, commandLeft = 0;
    float submastersTop = 0, submastersLeft = 0;
};

// Device choice kept between runs.
struct DeviceChoice {
    QString currentShow = QStringLiteral("default.shw");
    QString deviceType = QStringLiteral("OpenDMXUSB");
    int portNumber = 1;
};

// The Art-Net choice, kept after the 19 keys.
struct ArtNetChoice {
    bool enabled = false;
    QString host = QStringLiteral("2.255.255.255");
    int universe = 0;
};

// The console's 19 settings in section "Startup". A stored value that does not read as a number of
// its kind (not a number, or an Integer that does not fit 16 bits) reads as its default.
namespace startup_settings {

// "numChannels", held within 0..512 (the console has room for 512 channels).
int readNumChannels(const SettingsStore& store);
WindowPlacement readPlacement(const SettingsStore& store);
DeviceChoice readDeviceChoice(const SettingsStore& store);

// Whether "currentShow" was ever written: false on the very first start of the console.
bool hasCurrentShow(const SettingsStore& store);

// Writes "currentShow" alone, as soon as a show becomes the current one.
void writeCurrentShow(SettingsStore& store, const QString& path);

// Writes all 19 keys in their fixed order.
void writeAll(SettingsStore& store, const WindowPlacement& placement, int numChannels,
              const DeviceChoice& device);

// "ArtNetEnabled" (0 or 1), "ArtNetHost" and "ArtNetUniverse" (0..32767, the Art-Net port
// addresses); a value out of its range reads as its default.
ArtNetChoice readArtNetChoice(const SettingsStore& store);
void writeArtNetChoice(SettingsStore& store, const ArtNetChoice& choice);

} // namespace startup_settings
