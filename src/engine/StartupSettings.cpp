#include "engine/StartupSettings.h"

#include "engine/Values.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace startup_settings {

namespace {

float readSingle(const SettingsStore& store, const char* key, float fallback)
{
    const auto value = values::parseLocaleNumber(store.read(key, values::localeNumber(fallback)));
    if (!value)
        return fallback;
    // "nan", "inf" and numbers beyond a Single are no place for a window.
    const float place = values::single(*value);
    return std::isfinite(place) ? place : fallback;
}

int readInteger(const SettingsStore& store, const char* key, int fallback)
{
    const auto value = values::parseLocaleNumber(store.read(key, QString::number(fallback)));
    if (!value)
        return fallback;
    const auto integer = values::toInteger(*value);
    return integer ? *integer : fallback;
}

void writeNumber(SettingsStore& store, const char* key, float value)
{
    store.write(key, values::localeNumber(value));
}

void writeNumber(SettingsStore& store, const char* key, int value) { store.write(key, QString::number(value)); }

} // namespace

int readNumChannels(const SettingsStore& store)
{
    return std::clamp(readInteger(store, "numChannels", 16), 0, 512);
}

WindowPlacement readPlacement(const SettingsStore& store)
{
    const WindowPlacement d;
    WindowPlacement p;
    p.mainTop = readSingle(store, "mainTop", d.mainTop);
    p.mainLeft = readSingle(store, "mainLeft", d.mainLeft);
    p.mainWidth = readInteger(store, "mainWidth", d.mainWidth);
    p.runTop = readSingle(store, "runTop", d.runTop);
    p.runLeft = readSingle(store, "runLeft", d.runLeft);
    p.cueListTop = readSingle(store, "cueListTop", d.cueListTop);
    p.cueListLeft = readSingle(store, "cueListLeft", d.cueListLeft);
    p.cueListWidth = readInteger(store, "cueListWidth", d.cueListWidth);
    p.cueListHeight = readSingle(store, "cueListHeight", d.cueListHeight);
    p.outputTop = readSingle(store, "OutputTop", d.outputTop);
    p.outputLeft = readSingle(store, "OutputLeft", d.outputLeft);
    p.commandTop = readSingle(store, "CommandTop", d.commandTop);
    p.commandLeft = readSingle(store, "CommandLeft", d.commandLeft);
    p.submastersTop = readSingle(store, "SubmastersTop", d.submastersTop);
    p.submastersLeft = readSingle(store, "SubmastersLeft", d.submastersLeft);
    return p;
}

DeviceChoice readDeviceChoice(const SettingsStore& store)
{
    const DeviceChoice d;
    DeviceChoice c;
    c.currentShow = store.read("currentShow", d.currentShow);
    c.deviceType = store.read("DeviceType", d.deviceType);
    c.portNumber = readInteger(store, "PortNumber", d.portNumber);
    return c;
}

bool hasCurrentShow(const SettingsStore& store)
{
    // The store tells a key never written only by answering with the default: two different
    // defaults both coming back mean there is no value.
    return store.read("currentShow", QStringLiteral("a")) != u"a" ||
           store.read("currentShow", QStringLiteral("b")) != u"b";
}

void writeCurrentShow(SettingsStore& store, const QString& path) { store.write("currentShow", path); }

void writeAll(SettingsStore& store, const WindowPlacement& p, int numChannels, const DeviceChoice& device)
{
    writeNumber(store, "mainTop", p.mainTop);
    writeNumber(store, "mainLeft", p.mainLeft);
    writeNumber(store, "mainWidth", p.mainWidth);
    writeNumber(store, "runTop", p.runTop);
    writeNumber(store, "runLeft", p.runLeft);
    writeNumber(store, "cueListTop", p.cueListTop);
    writeNumber(store, "cueListLeft", p.cueListLeft);
    writeNumber(store, "cueListWidth", p.cueListWidth);
    writeNumber(store, "cueListHeight", p.cueListHeight);
    writeNumber(store, "OutputTop", p.outputTop);
    writeNumber(store, "OutputLeft", p.outputLeft);
    writeNumber(store, "CommandTop", p.commandTop);
    writeNumber(store, "CommandLeft", p.commandLeft);
    writeNumber(store, "SubmastersTop", p.submastersTop);
    writeNumber(store, "SubmastersLeft", p.submastersLeft);
    writeNumber(store, "numChannels", numChannels);
    store.write("currentShow", device.currentShow);
    store.write("DeviceType", device.deviceType);
    writeNumber(store, "PortNumber", device.portNumber);
}

ArtNetChoice readArtNetChoice(const SettingsStore& store)
{
    const ArtNetChoice d;
    ArtNetChoice c;
    c.enabled = readInteger(store, "ArtNetEnabled", 0) != 0;
    c.host = store.read("ArtNetHost", d.host).trimmed();
    if (c.host.isEmpty())
        c.host = d.host;
    c.universe = readInteger(store, "ArtNetUniverse", d.universe);
    if (c.universe < 0 || c.universe > 0x7FFF)
        c.universe = d.universe;
    return c;
}

void writeArtNetChoice(SettingsStore& store, const ArtNetChoice& choice)
{
    writeNumber(store, "ArtNetEnabled", choice.enabled ? 1 : 0);
    store.write("ArtNetHost", choice.host);
    writeNumber(store, "ArtNetUniverse", choice.universe);
}

} // namespace startup_settings
