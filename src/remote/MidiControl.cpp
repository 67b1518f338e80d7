#include "remote/MidiControl.h"

#include "remote/IgnoredMessageLog.h"
#include "remote/MidiMapper.h"
#include "remote/ShowControlSettings.h"

MidiControl::MidiControl(const Clock& clock, IgnoredMessageLog& log, QObject* parent)
    : QObject(parent), log_(log), parser_(log), msc_(log), feedback_(clock)
{
    map_.setCounts(channels_, submasters_);
    mapChanged();
}

void MidiControl::configure(const ShowControlSettings& settings, int channelCount)
{
    channels_ = channelCount;
    map_.setDefaultMap(settings.midiChannel, settings.midiFirstController);
    map_.setCounts(channels_, submasters_);
    const int unreadable = map_.readText(settings.midiMap);
    if (unreadable > 0)
        log_.ignored(QStringLiteral("%1 unreadable entries of the learnt MIDI map").arg(unreadable));
    msc_.setDeviceId(settings.mscDeviceId);
    msc_.setChannelCount(channelCount);
    learn_.disarm(); // the rows may have moved
    mapChanged();
}

void MidiControl::setSubmasterCount(int submasters)
{
    if (submasters == submasters_)
        return;
    submasters_ = submasters;
    map_.setCounts(channels_, submasters_);
    learn_.disarm();
    mapChanged();
}

void MidiControl::resetStream()
{
    parser_.reset();
}

void MidiControl::mapChanged()
{
    feedback_.mapChanged(map_.rowCount());
}

RemoteActions MidiControl::receive(const QByteArray& bytes)
{
    messages_.clear();
    parser_.feed(bytes, messages_);
    RemoteActions actions;
    for (const MidiMessage& message : messages_) {
        if (message.type == MidiMessage::Type::SysEx) {
            RemoteActions show = msc_.decode(message.sysex);
            actions.insert(actions.end(), show.begin(), show.end());
        } else if (!learnFrom(message)) {
            channelMessage(message, actions);
        }
    }
    return actions;
}

bool MidiControl::learnFrom(const MidiMessage& message)
{
    const auto binding = learn_.capture(message);
    if (!binding)
        return false;
    const int row = learn_.armedRow();
    learn_.disarm();
    map_.bind(row, *binding);
    mapChanged();
    emit learnt(row);
    return true;
}

void MidiControl::channelMessage(const MidiMessage& message, RemoteActions& actions)
{
    using T = MidiMessage::Type;
    if (message.type != T::ControlChange && message.type != T::NoteOn && message.type != T::NoteOff) {
        log_.ignored(QStringLiteral("a MIDI message of a kind the console does not use"));
        return;
    }
    const MidiBinding binding{message.type == T::ControlChange ? MidiBinding::Kind::ControlChange
                                                               : MidiBinding::Kind::Note,
                              message.channel, message.data1};
    const int row = map_.rowOf(binding);
    if (row < 0) {
        log_.ignored(QStringLiteral("MIDI ") + binding.text() + QStringLiteral(" (not mapped)"));
        return;
    }
    const MidiTarget& target = map_.target(row);
    RemoteActions mapped = midi_mapper::actionsFor(target, message);
    if (!target.isButton() && !mapped.empty())
        feedback_.moved(row, mapped.front().value);
    actions.insert(actions.end(), mapped.begin(), mapped.end());
}

std::vector<QByteArray> MidiControl::feedback(const RemoteState& state)
{
    return feedback_.messages(map_, state);
}

void MidiControl::resendAll()
{
    feedback_.resendAll();
}

QString MidiControl::mapText() const
{
    return map_.text();
}

std::vector<MidiControl::LearnRow> MidiControl::learnRows() const
{
    std::vector<LearnRow> rows;
    rows.reserve(std::size_t(map_.rowCount()));
    for (int row = 0; row < map_.rowCount(); ++row) {
        const auto& binding = map_.binding(row);
        rows.push_back({map_.target(row).label(), binding ? binding->text() : QString()});
    }
    return rows;
}

void MidiControl::arm(int row)
{
    if (row >= 0 && row < map_.rowCount())
        learn_.arm(row);
    else
        learn_.disarm();
}

void MidiControl::disarm()
{
    learn_.disarm();
}

void MidiControl::clearBinding(int row)
{
    map_.clear(row);
    mapChanged();
}
