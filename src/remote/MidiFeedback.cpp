#include "remote/MidiFeedback.h"

#include <algorithm>

#include "platform/Clock.h"
#include "remote/MidiMap.h"
#include "remote/MidiScale.h"

#include <optional>

namespace {

using K = MidiTarget::Kind;

struct Value {
    int value;
    int range;
};

std::optional<Value> fromList(const std::vector<int>& list, int index, int range)
{
    if (index < 1 || std::size_t(index) > list.size())
        return std::nullopt;
    return Value{list[std::size_t(index) - 1], range};
}

// What the console shows for the control now; nothing for the controls that have no state of
// their own (Back, Cut, bump and flash buttons).
std::optional<Value> currentValue(const MidiTarget& target, const RemoteState& state)
{
    const bool sceneBLive = state.sceneBLive;
    switch (target.kind) {
    case K::Go:
        return Value{state.fadeRunning ? 1 : 0, 1};
    case K::Blackout:
        return Value{state.blackout ? 1 : 0, 1};
    case K::Crossfader:
        return Value{state.crossfader, 255};
    case K::GrandMaster:
        return Value{state.grandMaster, 255};
    case K::SceneAFader:
        return fromList(state.sceneA, target.index, 100);
    case K::SceneBFader:
        return fromList(state.sceneB, target.index, 100);
    case K::LiveFader:
        return fromList(sceneBLive ? state.sceneB : state.sceneA, target.index, 100);
    case K::BlindFader:
        return fromList(sceneBLive ? state.sceneA : state.sceneB, target.index, 100);
    case K::Submaster:
        return fromList(state.submasters, target.index, 255);
    default:
        return std::nullopt;
    }
}

QByteArray message(const MidiBinding& binding, int midiValue)
{
    const int status = (binding.kind == MidiBinding::Kind::ControlChange ? 0xB0 : 0x90) | binding.channel;
    QByteArray bytes(3, '\0');
    bytes[0] = char(status);
    bytes[1] = char(binding.number);
    bytes[2] = char(midiValue);
    return bytes;
}

} // namespace

MidiFeedback::MidiFeedback(const Clock& clock) : clock_(clock) {}

void MidiFeedback::mapChanged(int rowCount)
{
    rows_.assign(std::size_t(rowCount), Row{});
}

void MidiFeedback::resendAll()
{
    for (Row& row : rows_)
        row.sent = -1;
}

void MidiFeedback::moved(int row, int value)
{
    if (row < 0 || std::size_t(row) >= rows_.size())
        return;
    Row& r = rows_[std::size_t(row)];
    r.sent = value;
    r.heldUntilMs = clock_.nowMs() + kHoldMs;
    r.held = true;
}

bool MidiFeedback::holding() const
{
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.held; });
}

std::vector<QByteArray> MidiFeedback::messages(const MidiMap& map, const RemoteState& state)
{
    if (rows_.size() != std::size_t(map.rowCount()))
        mapChanged(map.rowCount());
    const std::int64_t now = clock_.nowMs();
    std::vector<QByteArray> out;
    for (int i = 0; i < map.rowCount(); ++i) {
        const auto& binding = map.binding(i);
        if (!binding)
            continue;
        Row& row = rows_[std::size_t(i)];
        if (row.held && now < row.heldUntilMs)
            continue;
        row.held = false;
        const auto current = currentValue(map.target(i), state);
        if (!current || current->value == row.sent)
            continue;
        row.sent = current->value;
        out.push_back(message(*binding, midi_scale::toMidi(current->value, current->range)));
    }
    return out;
}
