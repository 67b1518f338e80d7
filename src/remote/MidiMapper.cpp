#include "remote/MidiMapper.h"

#include "remote/MidiScale.h"

namespace midi_mapper {

namespace {

using K = MidiTarget::Kind;
using A = RemoteAction::Kind;

constexpr int kPressThreshold = 64;

int valueOf(const MidiMessage& message)
{
    return message.isNoteOff() ? 0 : message.data2;
}

RemoteActions buttonActions(const MidiTarget& target, bool pressed)
{
    switch (target.kind) {
    case K::Go:
    case K::Back:
    case K::Cut:
    case K::Hold:
    case K::Blackout: {
        if (!pressed)
            return {};
        const A kind = target.kind == K::Go     ? A::Go
                       : target.kind == K::Back ? A::Back
                       : target.kind == K::Cut  ? A::Cut
                       : target.kind == K::Hold ? A::Hold
                                                : A::Blackout;
        RemoteAction action = RemoteAction::simple(kind);
        if (kind == A::Blackout)
            action.value = -1;
        return {action};
    }
    case K::SceneABump:
    case K::SceneBBump:
        return {RemoteAction::channel(A::Bump, target.kind == K::SceneABump ? RemoteScene::A : RemoteScene::B,
                                      target.index, pressed ? 1 : 0)};
    case K::Flash:
        return {RemoteAction::level(A::Flash, target.index, pressed ? 1 : 0)};
    default:
        return {};
    }
}

RemoteScene sceneOf(K kind)
{
    switch (kind) {
    case K::SceneAFader:
        return RemoteScene::A;
    case K::SceneBFader:
        return RemoteScene::B;
    case K::LiveFader:
        return RemoteScene::Live;
    default:
        return RemoteScene::Blind;
    }
}

RemoteActions levelActions(const MidiTarget& target, int value)
{
    using midi_scale::kMax7Bit;
    switch (target.kind) {
    case K::Crossfader:
        return {RemoteAction::level(A::Crossfader, 0, midi_scale::toRange(value, kMax7Bit, 255))};
    case K::GrandMaster:
        return {RemoteAction::level(A::GrandMaster, 0, midi_scale::toRange(value, kMax7Bit, 255))};
    case K::Submaster:
        return {
            RemoteAction::level(A::SubmasterLevel, target.index, midi_scale::toRange(value, kMax7Bit, 255))};
    default:
        return {RemoteAction::channel(A::ChannelLevel, sceneOf(target.kind), target.index,
                                      midi_scale::toRange(value, kMax7Bit, 100))};
    }
}

} // namespace

RemoteActions actionsFor(const MidiTarget& target, const MidiMessage& message)
{
    const bool note = message.type == MidiMessage::Type::NoteOn || message.type == MidiMessage::Type::NoteOff;
    if (!note && message.type != MidiMessage::Type::ControlChange)
        return {};
    const int value = valueOf(message);
    if (target.isButton())
        return buttonActions(target, note ? message.isNoteOn() : value >= kPressThreshold);
    return levelActions(target, value);
}

} // namespace midi_mapper
