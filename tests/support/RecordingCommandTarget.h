#pragma once

#include "command/CommandTarget.h"

#include <QStringList>
#include <functional>
#include <vector>

// A console for the command line that records every call in order ("fader A 3 50", "mix", ...)
// and keeps the fader positions of both scenes (index 0 is channel 1; 100 is off).
class RecordingCommandTarget : public CommandTarget {
public:
    explicit RecordingCommandTarget(int channels = 16)
        : channels(channels), sceneA(std::size_t(channels), 100), sceneB(std::size_t(channels), 100)
    {
    }

    int channelCount() const override { return channels; }
    int crossfaderPosition() const override { return crossfader; }
    void go() override { calls << QStringLiteral("go"); }
    void setFadeTimeText(const QString& seconds) override { calls << QStringLiteral("speed ") + seconds; }
    void recordCue(CommandScene scene, const QString& cueNumber) override
    {
        calls << QStringLiteral("record %1 [%2]").arg(name(scene), cueNumber);
    }
    void loadCue(CommandScene scene, const QString& cueNumber) override
    {
        calls << QStringLiteral("load %1 [%2]").arg(name(scene), cueNumber);
    }
    void letPendingEventsRun() override
    {
        calls << QStringLiteral("events");
        if (duringEvents)
            duringEvents();
    }
    void setFaderPosition(CommandScene scene, int channel, int position) override
    {
        calls << QStringLiteral("fader %1 %2 %3").arg(name(scene)).arg(channel).arg(position);
        auto& bank = scene == CommandScene::A ? sceneA : sceneB;
        if (channel >= 1 && channel <= int(bank.size()))
            bank[std::size_t(channel - 1)] = position;
    }
    void updateLevels() override { calls << QStringLiteral("mix"); }
    QString setCueTiming(const QString& line) override
    {
        calls << QStringLiteral("timing ") + line;
        return QStringLiteral("done");
    }
    bool hasMaster(int master) const override { return master >= 0 && master <= submasters; }
    void setGrandMasterPosition(int position) override { calls << QStringLiteral("grand %1").arg(position); }
    void setSubmasterPosition(int master, int position) override
    {
        calls << QStringLiteral("sub %1 %2").arg(master).arg(position);
    }

    // "kind 1,2,3 Non-dim 50 %".
    void setChannelKinds(const std::vector<int>& channels, const ChannelKindSetting& setting) override
    {
        QStringList numbers;
        for (const int channel : channels)
            numbers << QString::number(channel);
        calls << QStringLiteral("kind %1 %2").arg(numbers.join(u','), channel_kind::description(setting));
    }

    // Levels in percent of one scene, channel 1 first.
    std::vector<int> levels(CommandScene scene) const
    {
        std::vector<int> out;
        for (int position : scene == CommandScene::A ? sceneA : sceneB)
            out.push_back(100 - position);
        return out;
    }

    int channels;
    int crossfader = 0;
    int submasters = 16; // masters 1..submasters exist
    std::vector<int> sceneA, sceneB;
    QStringList calls;
    // Runs while the command lets pending events run: a test puts a second Enter, a tick or a
    // closing window there.
    std::function<void()> duringEvents;

private:
    static QString name(CommandScene scene)
    {
        return scene == CommandScene::A ? QStringLiteral("A") : QStringLiteral("B");
    }
};
