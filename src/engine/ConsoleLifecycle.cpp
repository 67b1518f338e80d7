#include "engine/ConsoleLifecycle.h"

#include "engine/Console.h"
#include "engine/ConsoleWindows.h"
#include "engine/OutputRouting.h"
#include "engine/StartupSettings.h"
#include "engine/Values.h"
#include "platform/DialogService.h"
#include "platform/HelpViewer.h"
#include "platform/SettingsStore.h"

ConsoleLifecycle::ConsoleLifecycle(Console& console, Platform platform, OutputRouting& output,
                                   ConsoleWindows& windows)
    : console_(console), platform_(platform), output_(output), windows_(windows)
{
}

void ConsoleLifecycle::setShowOperations(std::function<void(const QString&)> loadShow,
                                         std::function<void()> saveShow)
{
    loadShow_ = std::move(loadShow);
    saveShow_ = std::move(saveShow);
}

void ConsoleLifecycle::startConsole()
{
    output_.startOutputTick();
    if (console_.numChannels() == 0)
        console_.setNumChannels(startup_settings::readNumChannels(platform_.settings));
    windows_.setFadersCaption(QStringLiteral("Fadercraft ") + values::paddedForm(console_.numChannels()));

    console_.showChanged = false;
    console_.patchChanged = false;
    console_.patchFile.clear();
    console_.fadeState = 0;
    console_.blackout = false;

    console_.resetFaderBank();
    windows_.buildFadersWindow();
    // The cue list window shows an empty table for the channel count, whether or not it exists yet.
    console_.cueTable().resetCueTable();
    windows_.showStartupWindows();
    windows_.applyPlacement(startup_settings::readPlacement(platform_.settings));

    const DeviceChoice device = startup_settings::readDeviceChoice(platform_.settings);
    console_.currentShow = device.currentShow;
    console_.deviceType = device.deviceType;
    console_.portNumber = device.portNumber;

    console_.resetPatch();
    if (resetPatchListing_)
        resetPatchListing_();
    console_.resetSubmasterLabelsAndLevels();
    if (loadShow_)
        loadShow_(console_.currentShow);
    output_.openOutputDevice();

    const ArtNetChoice artnet = startup_settings::readArtNetChoice(platform_.settings);
    console_.artnetEnabled = artnet.enabled;
    console_.artnetHost = artnet.host;
    console_.artnetUniverse = artnet.universe;
    if (applyArtNetChoice_)
        applyArtNetChoice_();

    console_.updateLevels();
}

void ConsoleLifecycle::stopConsole()
{
    platform_.help.closeAll();
    if (console_.showChanged && platform_.dialogs.askYesNo(QStringLiteral("Save changes first?")) && saveShow_)
        saveShow_();
    startup_settings::writeAll(platform_.settings, windows_.currentPlacement(), console_.numChannels(),
                               DeviceChoice{console_.currentShow, console_.deviceType, console_.portNumber});
    startup_settings::writeArtNetChoice(
        platform_.settings, ArtNetChoice{console_.artnetEnabled, console_.artnetHost, console_.artnetUniverse});
    windows_.closeOtherWindows();
    output_.closeOutputDevice();
}

void ConsoleLifecycle::exitConsole()
{
    console_.blackout = true;
    console_.updateLevels();
    windows_.closeFadersWindow();
}

void ConsoleLifecycle::askChannelCount()
{
    const QString answer = platform_.dialogs.prompt(
        QStringLiteral("Number of channels to control (number of sliders) -- Warning cues may be erased!"),
        QStringLiteral("Number of channels"), QString::number(console_.numChannels()));
    const double value = values::numericValue(answer);
    if (!(value > 0 && value <= Console::kMaxChannels))
        return;
    console_.setNumChannels(int(values::nearest(value)));
    reloadWindows();
}

void ConsoleLifecycle::reloadWindows()
{
    windows_.closeFadersWindow();
    windows_.openFadersWindow();
    console_.showChanged = true;
}
