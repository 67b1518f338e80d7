#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// What a control is bound to: a controller number or a note on one MIDI channel.
struct MidiBinding {
    enum class Kind { ControlChange, Note };

    static constexpr int kChannels = 16;
    static constexpr int kNumbers = 128;
    static constexpr int kKeyCount = 2 * kChannels * kNumbers;

    Kind kind = Kind::ControlChange;
    int channel = 0; // 0..15, shown as 1..16
    int number = 0;  // 0..127

    bool operator==(const MidiBinding&) const = default;

    // A dense number 0..kKeyCount-1, for lookup tables.
    int key() const { return (int(kind) * kChannels + channel) * kNumbers + number; }

    // As the operator reads it: "Ch 1 CC 7", "Ch 1 Note C3 (48)".
    QString text() const;

    // As the settings keep it: "1/cc/7", "1/note/48"; read back only when every part is in range.
    QString storedForm() const;
    static std::optional<MidiBinding> fromStoredForm(QStringView text);

    // Note names with sharps, octaves numbered so that note 48 is C3 and middle C (60) is C4;
    // note 0 is C-1.
    static QString noteName(int number);
};
