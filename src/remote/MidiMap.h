#pragma once

#include "remote/MidiBinding.h"
#include "remote/MidiTarget.h"

#include <QString>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// Which MIDI controller or note drives which console control. The default map puts the channel
// faders of Scene A on consecutive controllers of one MIDI channel; what the operator learnt
// (or cleared) is kept as overrides on top of it, so that changing the default map's channel or
// first controller later still moves every fader that was not learnt. A binding drives at most
// one control: a learnt binding takes it from whichever control had it before.
//
// The rows are the controls there are now (the masters, then per channel, then per submaster);
// overrides for channels or submasters beyond today's counts are kept for when they return.
class MidiMap {
public:
    MidiMap();

    // midiChannel 1..16, firstController 0..127 (out of range is held at the ends).
    void setDefaultMap(int midiChannel, int firstController);
    // Console channels 0..512 and submasters 0..256 (held at the ends).
    void setCounts(int channels, int submasters);

    int rowCount() const { return int(rows_.size()); }
    const MidiTarget& target(int row) const { return rows_[std::size_t(row)]; }
    const std::optional<MidiBinding>& binding(int row) const { return bindings_[std::size_t(row)]; }
    // The row the binding drives, or -1.
    int rowOf(const MidiBinding& binding) const { return lookup_[std::size_t(binding.key())]; }

    void bind(int row, const MidiBinding& binding);
    void clear(int row);

    // The overrides in the settings' text form: "go=1/note/60;a3=none;sub2=1/cc/20".
    QString text() const;
    // Replaces the overrides with those of the text. Entries that cannot be read are skipped;
    // returns how many were.
    int readText(const QString& text);

private:
    using TargetKey = std::pair<int, int>; // kind, index

    void setOverride(const MidiTarget& target, const std::optional<MidiBinding>& binding);
    std::optional<MidiBinding> defaultBinding(const MidiTarget& target) const;
    void rebuild();

    int defaultChannel_ = 0;
    int firstController_ = 1;
    int channels_ = 0;
    int submasters_ = 0;
    std::map<TargetKey, std::optional<MidiBinding>> overrides_;
    std::vector<MidiTarget> rows_;
    std::vector<std::optional<MidiBinding>> bindings_;
    std::array<int, MidiBinding::kKeyCount> lookup_;
};
