#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// A console control that a MIDI fader, knob or key can be bound to.
struct MidiTarget {
    enum class Kind {
        Go,
        Back,
        Cut,
        Hold, // holds a running crossfade or follow; Go continues it
        Blackout,
        Crossfader,
        GrandMaster,
        SceneAFader, // index: channel 1..
        SceneBFader,
        LiveFader,  // the scene on stage
        BlindFader, // the other scene, the one the next Go fades to
        SceneABump,
        SceneBBump,
        Submaster, // index: submaster 1..
        Flash,
    };

    static constexpr int kMaxChannels = 512;
    static constexpr int kMaxSubmasters = 256;

    Kind kind = Kind::Go;
    int index = 0; // 0 for the controls that are one of a kind

    bool operator==(const MidiTarget&) const = default;

    // Buttons act on press and release; the rest are levels.
    bool isButton() const;
    bool hasIndex() const { return kind >= Kind::SceneAFader; }

    // "Go", "Scene A channel 3", "Submaster 2 flash": as the learn list shows it.
    QString label() const;
    // "go", "a3", "flash2": as the settings keep it; read back only when the index is in range.
    QString storedKey() const;
    static std::optional<MidiTarget> fromStoredKey(QStringView key);
};
