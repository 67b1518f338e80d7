#pragma once

#include "remote/IgnoredMessageLog.h"
#include "remote/MidiControl.h"
#include "remote/ShowControlSettings.h"
#include "support/ManualClock.h"

#include <QByteArrayList>
#include <QStringList>

// A MidiControl with a clock the test steps and the log lines it wrote.
struct MidiRig {
    ManualClock clock;
    QStringList logLines;
    IgnoredMessageLog log{clock, [this](const QString& line) { logLines << line; }};
    MidiControl midi{clock, log};
    ShowControlSettings settings;

    explicit MidiRig(int channels = 24, const QString& learnt = QString(), int deviceId = 1)
    {
        settings.midiChannel = 1;
        settings.midiFirstController = 1;
        settings.mscDeviceId = deviceId;
        settings.midiMap = learnt;
        midi.configure(settings, channels);
    }

    // "B0 01|7F" -> the chunks {B0 01} and {7F}, as a port might deliver them.
    static QByteArrayList chunks(const QString& hex)
    {
        QByteArrayList out;
        for (const QString& chunk : hex.split(QLatin1Char('|')))
            out << QByteArray::fromHex(chunk.toLatin1());
        return out;
    }

    // The actions of every chunk, one per line.
    QString receive(const QString& hex)
    {
        RemoteActions all;
        for (const QByteArray& chunk : chunks(hex)) {
            const RemoteActions some = midi.receive(chunk);
            all.insert(all.end(), some.begin(), some.end());
        }
        return describe(all);
    }

    // The feedback messages as hex groups ("b00140").
    QStringList feedback(const RemoteState& state)
    {
        QStringList out;
        for (const QByteArray& message : midi.feedback(state))
            out << QString::fromLatin1(message.toHex());
        return out;
    }

    int rowOf(const QString& control) const
    {
        const auto rows = midi.learnRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].control == control)
                return int(i);
        return -1;
    }

    QString bindingOf(const QString& control) const
    {
        const int row = rowOf(control);
        return row < 0 ? QStringLiteral("<no row>") : midi.learnRows()[std::size_t(row)].binding;
    }
};
