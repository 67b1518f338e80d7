#pragma once

#include "engine/OutputLayer.h"

#include <QString>

// Rig check: one channel at a time on stage, so that someone on stage can see each lamp. A layer
// over the mixed frame: while it is on, every DMX slot is dark but those patched to the checked
// channel, which carry the check level. Scenes, cues and submasters are not touched, so turning it
// off and mixing again gives the show's frame exactly. Blackout still wins: the operator's blackout
// is the last word on what is lit.
class RigCheck : public OutputLayer {
public:
    static constexpr int kDefaultLevel = 100;

    bool on() const { return on_; }
    int channel() const { return channel_; }
    int level() const { return level_; }

    // Channel held within 1..channels, level within 0..100 (percent).
    void set(bool on, int channel, int level, int channels);
    // Next (+1) or previous (-1) channel, wrapping at the ends; turns the check on.
    void step(int by, int channels);
    void turnOff() { on_ = false; }
    // Who turned it on, for the desk: the device's address.
    void setStartedBy(const QString& who) { startedBy_ = who; }
    const QString& startedBy() const { return startedBy_; }

    void applyTo(Console& console) override;
    // "Rig check: only channel 12 (at 100 %) is on stage. Started from 192.168.1.20."
    QString notice() const override;
    void end() override { turnOff(); }

private:
    QString startedBy_;
    bool on_ = false;
    int channel_ = 1;
    int level_ = kDefaultLevel;
};
