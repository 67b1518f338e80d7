#include "engine/ConsoleLifecycle.h"

#include "engine/Console.h"
#include "engine/ConsoleWindows.h"
#include "engine/OutputRouting.h"
#include "engine/StartupSettings.h"
#include "engine/UnsavedChanges.h"
#include "engine/Values.h"
#include "platform/DialogService.h"
#include "platform/HelpViewer.h"
#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <utility>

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
    running_ = true;
    output_.startOutputTick();
    if (console_.numChannels() == 0)
        console_.setNumChannels(startup_settings::readNumChannels(platform_.settings));
    windows_.setFadersCaption(QStringLiteral("Fadercraft ") + values::paddedForm(console_.numChannels()));

    console_.showChanged = false;
    console_.patchChanged = false;
    console_.patchFile.clear();
    console_.fadeState = 0;
    console_.channelCrossfadeOn = false;
    console_.blackout = false;

    console_.resetFaderBank();
    windows_.buildFadersWindow();
    // The cue list window shows an empty table for the channel count, whether or not it exists yet.
    console_.cueTable().resetCueTable();
    // Placed before they are shown: a window manager then puts each frame where it was. A window
    // shown first gets its frame only later, and a place set in between would land on its client
    // area, one title bar lower than the frame it was read from.
    windows_.applyPlacement(startup_settings::readPlacement(platform_.settings));
    windows_.showStartupWindows();

    const bool firstStart = !startup_settings::hasCurrentShow(platform_.settings);
    const DeviceChoice device = startup_settings::readDeviceChoice(platform_.settings);
    console_.currentShow = device.currentShow;
    console_.deviceType = device.deviceType;
    console_.portNumber = device.portNumber;

    console_.resetPatch();
    if (resetPatchListing_)
        resetPatchListing_();
    console_.resetSubmasterLabelsAndLevels();
    // The question comes with the faders window up and nothing of any show on stage yet: a restored
    // show takes the place of the last one, and the device opens only once the show is decided.
    const bool restored = offerRecovery_ && offerRecovery_();
    if (restored) {
        firstShow_.clear();
    } else if (loadShow_) {
        const QString show =
            firstShow_.isEmpty() ? showToOpen(firstStart) : std::exchange(firstShow_, QString());
        if (!show.isEmpty())
            loadShow_(show);
    }
    if (finishRecovery_)
        finishRecovery_();
    output_.openOutputDevice();

    const ArtNetChoice artnet = startup_settings::readArtNetChoice(platform_.settings);
    console_.artnetEnabled = artnet.enabled;
    console_.artnetHost = artnet.host;
    console_.artnetUniverse = artnet.universe;
    if (applyArtNetChoice_)
        applyArtNetChoice_();

    console_.updateLevels();
}

QString ConsoleLifecycle::showToOpen(bool firstStart)
{
    // A show kept before is opened, and reported if it is gone; an empty one is a new show the
    // last session never saved, so there is nothing to open.
    if (!firstStart || QFileInfo::exists(console_.currentShow))
        return console_.currentShow;
    // A first start without a show at the default path has nothing to report: it opens the
    // installed demo show if there is one, else it starts with an empty show.
    console_.currentShow.clear();
    return QFileInfo::exists(demoShow_) ? demoShow_ : QString();
}

namespace {
const QString kSaveShowFirst = QStringLiteral("Save changes first?");
const QString kSavePatchFirst = QStringLiteral("Save patch changes first?");
} // namespace

bool ConsoleLifecycle::offerToSave(Questions questions)
{
    if (questions == Questions::None)
        return true;
    return offerToSave(kSaveShowFirst, console_.showChanged, saveShow_) &&
           offerToSave(kSavePatchFirst, console_.patchChanged, savePatch_);
}

bool ConsoleLifecycle::offerToSave(const QString& question, const ChangeMark& changed,
                                   const std::function<void()>& save)
{
    if (!changed)
        return true;
    // A change of the channel count has already taken the new count: there is no going back, so
    // the question has no Cancel.
    if (reloading_) {
        if (platform_.dialogs.askYesNo(question) && save)
            save();
        return true;
    }
    // A save that did not happen (its file dialog cancelled, the disk full) keeps the console
    // running rather than losing the changes.
    return settleUnsavedChanges(platform_.dialogs, changed, question, save);
}

bool ConsoleLifecycle::stopConsole(Questions questions)
{
    if (!offerToSave(questions))
        return false;
    if (exiting_) {
        // Dark before the settings are written and the outputs close, so the last frame every
        // output takes is the blackout.
        console_.blackout = true;
        console_.updateLevels();
    }
    running_ = false;
    platform_.help.closeAll();
    startup_settings::writeAll(platform_.settings, windows_.currentPlacement(), console_.numChannels(),
                               DeviceChoice{console_.currentShow, console_.deviceType, console_.portNumber});
    startup_settings::writeArtNetChoice(
        platform_.settings, ArtNetChoice{console_.artnetEnabled, console_.artnetHost, console_.artnetUniverse});
    windows_.closeOtherWindows();
    output_.closeOutputDevice();
    return true;
}

void ConsoleLifecycle::exitConsole()
{
    exiting_ = true;
    windows_.closeFadersWindow();
    exiting_ = false;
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
    rebuilding_ = true;
    reloading_ = true;
    windows_.closeFadersWindow();
    reloading_ = false;
    windows_.openFadersWindow();
    rebuilding_ = false;
    console_.showChanged = true;
}
