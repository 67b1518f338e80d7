#pragma once

#include "engine/ChangeMark.h"
#include "engine/ChannelKinds.h"
#include "engine/CueTable.h"
#include "engine/EditHistory.h"
#include "engine/ParameterPrecedence.h"
#include "engine/StagePlan.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class OutputLayer;
class OutputRouting;

// Colour of a level readout under a fader, set by the mixer from the crossfader's side.
enum class ReadoutColour { Normal, Yellow, White };

// The process-wide console store: every value more than one window uses. Windows are views of it;
// they write through its operations and follow its signals. Plain values that no view needs to
// follow live in public fields, as the console's modules read and write them directly.
class Console : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxChannels = 512;
    static constexpr int kSlots = 512;
    static constexpr int kSubmasterCapacity = 301; // indexes 0..300
    static constexpr int kChannelIndexes = 513;    // indexes 0..512
    static constexpr int kMaxSubmasters = 256;

    Console();

    // ---- Channels and the fader bank ------------------------------------------------------
    int numChannels() const { return numChannels_; }
    // Sets the count (held within 0..512). Faders and labels of the channels that remain keep
    // their values; added channels start off, labelled with their numbers.
    void setNumChannels(int count);
    // The fader bank as a newly built faders window has it: every fader off (position 100),
    // labels the channel numbers, readouts in their normal colour, every channel a Dimmer in the
    // plan's default rows.
    void resetFaderBank();

    // Fader index i < numChannels is Scene A channel i+1; numChannels + i is Scene B channel i+1.
    int faderCount() const { return int(sliderChan_.size()); }
    int faderPosition(int index) const { return sliderChan_[std::size_t(index)]; }
    // Moves a fader (held within 0..100), tells the views and runs the mixer.
    void moveFader(int index, int position);
    // Sets a fader without running the mixer (for bulk loads that mix once at the end).
    void setFaderPosition(int index, int position);
    // Level in percent shown under a fader: 100 - position.
    int faderLevel(int index) const { return 100 - faderPosition(index); }

    // Labels are per channel 1..numChannels.
    QString channelLabel(int channel) const { return channelLabel_[std::size_t(channel - 1)]; }
    void setChannelLabel(int channel, const QString& label);
    // The operator's relabelling of a channel: a step of the show's edit history.
    void editChannelLabel(int channel, const QString& label);

    // What each channel drives (Dimmer unless set): the mixer's rule for its level.
    const ChannelKinds& channelKinds() const { return kinds_; }
    const ChannelKindSetting& channelKind(int channel) const { return kinds_.at(channel); }
    // Sets the kinds of channels first..last (held within 1..numChannels) without recording an
    // edit, tells the views and runs the mixer.
    void setChannelKinds(int first, int last, const ChannelKindSetting& setting);
    // Every channel's kind at once (a show load); channels beyond `kinds` become Dimmers.
    void replaceChannelKinds(const ChannelKinds& kinds);
    // The operator's change of the kinds of channels first..last (or of the channels listed): one
    // step of the show's edit history, of the channels whose kind it changes. False (and nothing
    // recorded) when it changes no channel's kind.
    bool editChannelKinds(int first, int last, const ChannelKindSetting& setting);
    bool editChannelKinds(const std::vector<int>& channels, const ChannelKindSetting& setting);
    // The mixer's memory of which source moved a Parameter channel last.
    ParameterPrecedence& parameterPrecedence() { return precedence_; }

    // Where each channel's symbol stands on the picture of the venue: part of the show, reset with
    // the fader bank. Edits go through the show's history; whoever changes it says so below.
    StagePlan& stagePlan() { return stagePlan_; }
    const StagePlan& stagePlan() const { return stagePlan_; }
    void notifyStagePlanChanged() { emit stagePlanChanged(); }

    ReadoutColour readoutColour(int faderIndex) const { return readoutColour_[std::size_t(faderIndex)]; }
    void setReadoutColour(int faderIndex, ReadoutColour colour)
    {
        readoutColour_[std::size_t(faderIndex)] = colour;
    }

    // ---- Masters -------------------------------------------------------------------------------
    int crossfader() const { return crossfader_; }   // 0 all Scene A .. 255 all Scene B
    int grandMaster() const { return grandMaster_; } // 0 full .. 255 zero
    void setCrossfader(int position);
    void setGrandMaster(int position);
    bool blackout = false;

    // ---- Submasters (indexed from 0, shown from 1) --------------------------------------------
    int numSubmasters = 16;
    std::array<double, kSubmasterCapacity> subCue{};
    std::array<QString, kSubmasterCapacity> subLabel;
    // A level is 0..255 and the flags 0 or 1 as the operator sets them; a show file may hold any
    // 16-bit value, which is kept as read (the mixer takes it as it is, a save writes it back).
    std::array<int, kSubmasterCapacity> subLevel{};       // 255 is full
    std::array<int, kSubmasterCapacity> subIndependent{}; // only 1 takes the submaster's channels over
    std::array<int, kSubmasterCapacity> subLTP{};         // shown and saved; the mixer ignores it
    // Level in percent of console channel index c (0-based) in submaster j's cue.
    std::int16_t& subChannelLevel(int channelIndex, int sub)
    {
        ++subContentVersion_; // the reference may be written through: the columns are read again
        return subChannelLevel_[std::size_t(channelIndex) * kSubmasterCapacity + std::size_t(sub)];
    }
    std::int16_t subChannelLevel(int channelIndex, int sub) const
    {
        return subChannelLevel_[std::size_t(channelIndex) * kSubmasterCapacity + std::size_t(sub)];
    }
    // The row of one channel over all submasters, contiguous.
    const std::int16_t* subChannelRow(int channelIndex) const
    {
        return subChannelLevel_.data() + std::size_t(channelIndex) * kSubmasterCapacity;
    }
    // One submaster's level of every channel index, contiguous. The mixer reads a submaster
    // across all channels every run; in the rows those levels lie a row apart, one cache line
    // each. Copied from the rows when first asked after a change of any submaster's levels.
    const std::int16_t* subColumn(int sub) const;
    // Start-up state of the bank: 16 in use, labels "Sub 1".."Sub 256", levels 0.
    void resetSubmasterLabelsAndLevels();

    // ---- Patch and output frame (index 1..512; index 0 unused) --------------------------------
    // patch[k]: console channel that drives DMX channel k; 0 or above numChannels drives nothing.
    std::array<int, kSlots + 1> patch{};
    void resetPatch();
    std::array<std::uint8_t, kSlots + 1> dmxOut{};
    void clearOutput();

    // ---- Show and files --------------------------------------------------------------------------
    // Set by every edit (and assigned false by a load or a save); each assignment is announced by
    // showChangeMarked / patchChangeMarked.
    ChangeMark showChanged{[this](bool changed) { emit showChangeMarked(changed); }};
    ChangeMark patchChanged{[this](bool changed) { emit patchChangeMarked(changed); }};
    QString currentShow = QStringLiteral("default.shw");
    QString showName;
    QString showDate;
    QString patchName;
    QString patchFile;

    // ---- Output device choice ----------------------------------------------------------------------
    QString deviceType = QStringLiteral("OpenDMXUSB");
    int portNumber = 1;

    // ---- Art-Net output choice ---------------------------------------------------------------------
    bool artnetEnabled = false;
    QString artnetHost = QStringLiteral("2.255.255.255");
    int artnetUniverse = 0;

    // ---- Run console values the rest of the console writes -------------------------------------
    int fadeState = 0;
    QString fadeTimeText;           // the run console's fade time box
    QString sceneCueA, sceneCueB;   // cue numbers shown for each scene
    QString sceneNameA, sceneNameB; // cue titles shown for each scene
    void notifyRunDisplayChanged() { emit runDisplayChanged(); }
    // While a Go with split up/down times or delays runs, each channel moves on its own: its own
    // crossfade position (0 all Scene A .. 255 all Scene B, as the crossfader) blends its two
    // scene levels. Off, every channel blends by the crossfader alone, as it always has.
    bool channelCrossfadeOn = false;
    std::array<std::uint8_t, kMaxChannels> channelCrossfade{};
    // A show load has run: the submaster tables, labels and cues may all be the new show's (also
    // after a load that failed part-way, which keeps what it had read).
    void notifyShowLoaded() { emit showLoaded(); }

    // ---- Undo and redo of the show's edits (cues, cells, channel labels, submaster settings) ------
    // It keeps showChanged in step; loading a show (the cue table's reset) empties it.
    EditHistory& showHistory() { return showHistory_; }

    // ---- The cue table (console state for the whole run; the cue list window views it) ----------
    CueTable& cueTable() { return cueTable_; }
    const CueTable& cueTable() const { return cueTable_; }

    // ---- The mixer -----------------------------------------------------------------------------------
    void setOutputRouting(OutputRouting* routing) { output_ = routing; }
    OutputRouting* outputRouting() const { return output_; }
    // A layer over the mixed frame (the web remote's rig check); null for none.
    void setOutputLayer(OutputLayer* layer) { layer_ = layer; }
    // What the layer over the mixed frame says while it changes the stage; empty for none.
    QString outputNotice() const;
    // Ends that layer from the desk: the show's frame goes back on stage.
    void endOutputLayer();
    // Recomputes dmxOut from the whole console state and hands it to the output device.
    void updateLevels();

signals:
    void channelCountChanged();
    void faderChanged(int index);
    void labelChanged(int channel);
    // The kind of the channel (1-based) changed.
    void kindChanged(int channel);
    // The stage plan changed (an edit, its undo or redo, a show load): its views draw it again.
    void stagePlanChanged();
    void mastersChanged();
    // After every mixer run: dmxOut and the readout colours hold new values.
    void levelsUpdated();
    void runDisplayChanged();
    void showLoaded();
    // showChanged or patchChanged was assigned (true: an edit, false: a load or a save).
    void showChangeMarked(bool changed);
    void patchChangeMarked(bool changed);

private:
    int numChannels_ = 0;
    std::vector<int> sliderChan_;
    std::vector<QString> channelLabel_;
    std::vector<ReadoutColour> readoutColour_;
    ChannelKinds kinds_;
    StagePlan stagePlan_;
    ParameterPrecedence precedence_;
    int crossfader_ = 0;
    int grandMaster_ = 0;
    std::vector<std::int16_t> subChannelLevel_;
    std::uint64_t subContentVersion_ = 1;
    mutable std::vector<std::vector<std::int16_t>> subColumns_;
    mutable std::vector<std::uint64_t> subColumnVersion_; // 0: never copied
    OutputRouting* output_ = nullptr;
    EditHistory showHistory_{showChanged};
    OutputLayer* layer_ = nullptr;
    CueTable cueTable_{*this}; // last: it keeps a reference to the store it belongs to
};
