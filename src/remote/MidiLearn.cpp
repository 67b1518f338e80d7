#include "remote/MidiLearn.h"

std::optional<MidiBinding> MidiLearn::capture(const MidiMessage& message) const
{
    if (armed_ < 0)
        return std::nullopt;
    if (message.type == MidiMessage::Type::ControlChange)
        return MidiBinding{MidiBinding::Kind::ControlChange, message.channel, message.data1};
    if (message.isNoteOn())
        return MidiBinding{MidiBinding::Kind::Note, message.channel, message.data1};
    return std::nullopt;
}
