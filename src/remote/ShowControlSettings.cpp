#include "remote/ShowControlSettings.h"

#include "platform/SettingsStore.h"

namespace {

int wholeNumber(const SettingsStore& store, const QString& key, int lowest, int highest, int fallback)
{
    bool ok = false;
    const int value = store.read(key, QString()).trimmed().toInt(&ok);
    return ok && value >= lowest && value <= highest ? value : fallback;
}

bool flag(const SettingsStore& store, const QString& key)
{
    return store.read(key, QStringLiteral("0")).trimmed() == QLatin1String("1");
}

QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

ShowControlSettings ShowControlSettings::read(const SettingsStore& store)
{
    ShowControlSettings s;
    s.midiInputPort = store.read(QStringLiteral("MidiInputPort"), QString());
    s.midiOutputPort = store.read(QStringLiteral("MidiOutputPort"), QString());
    s.midiChannel = wholeNumber(store, QStringLiteral("MidiChannel"), 1, 16, s.midiChannel);
    s.midiFirstController = wholeNumber(store, QStringLiteral("MidiFirstController"), 0, 127, s.midiFirstController);
    s.midiMap = store.read(QStringLiteral("MidiMap"), QString());
    s.mscDeviceId = wholeNumber(store, QStringLiteral("MscDeviceId"), 0, 127, s.mscDeviceId);
    s.oscEnabled = flag(store, QStringLiteral("OscEnabled"));
    s.oscPort = wholeNumber(store, QStringLiteral("OscPort"), 1024, 65535, s.oscPort);
    s.oscAllowNetwork = flag(store, QStringLiteral("OscAllowNetwork"));
    s.oscAllowedSenders = store.read(QStringLiteral("OscAllowedSenders"), QString());
    return s;
}

void ShowControlSettings::write(SettingsStore& store) const
{
    store.write(QStringLiteral("MidiInputPort"), midiInputPort);
    store.write(QStringLiteral("MidiOutputPort"), midiOutputPort);
    store.write(QStringLiteral("MidiChannel"), QString::number(midiChannel));
    store.write(QStringLiteral("MidiFirstController"), QString::number(midiFirstController));
    store.write(QStringLiteral("MidiMap"), midiMap);
    store.write(QStringLiteral("MscDeviceId"), QString::number(mscDeviceId));
    store.write(QStringLiteral("OscEnabled"), flagText(oscEnabled));
    store.write(QStringLiteral("OscPort"), QString::number(oscPort));
    store.write(QStringLiteral("OscAllowNetwork"), flagText(oscAllowNetwork));
    store.write(QStringLiteral("OscAllowedSenders"), oscAllowedSenders);
}
