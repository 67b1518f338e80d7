#pragma once

#include "engine/ChannelKinds.h"
#include "engine/StagePlan.h"

#include <QByteArray>
#include <QString>

class Console;

// What the console adds to a show beyond the show file, kept in a companion file beside it:
// "<show>.lwx" next to "<show>" ("rig.shw" and "rig.shw.lwx"). The show file itself stays exactly
// as a show without additions is written, so that older readers (which read cue rows up to the end
// of the file) see nothing new. A show that uses no addition has no companion.
//
// The companion is UTF-8 text with LF line ends, one named section per addition:
//
//   Lanternworks show extras 1
//   show <SHA-256 of the show file's bytes, hex>
//   sections channel-kinds stage-plan
//   [channel-kinds]
//   3 non-dim 50 stays-on
//   7 parameter snap
//   [stage-plan]
//   picture venue/stage.png
//   area 4000 3000
//   symbol 3 1200 800
//   [end]
//
// Only the sections that hold something are written. The plan's picture is named relative to the
// show's folder when it lies in or below it (the folder moves as a whole), else by its full path.
//
// The fingerprint ties the companion to the very show it was written with: a show changed by
// another program, or a companion left from another save, is not applied to it. The sections line
// names every section the file holds and [end] closes it, so a file cut short is known as such. A
// later addition adds a section (and a member here); sections a console does not know are skipped.
struct ShowExtras {
    static constexpr int kVersion = 1;
    // Far beyond any real companion (512 channels take about 12 KiB): a larger file is not read.
    static constexpr qint64 kMaxBytes = 1 << 20;
    static constexpr int kMaxLineLength = 4096;

    // Section channel-kinds: every channel that is not a Dimmer.
    ChannelKinds kinds;
    // Section stage-plan: the plan's own text form; the picture as a full path while in memory.
    StagePlan plan;

    // Nothing to keep: no companion is written (and an old one goes).
    bool empty() const { return kinds.allDimmers() && plan.isEmpty(); }

    static QString pathFor(const QString& showPath) { return showPath + QStringLiteral(".lwx"); }

    static ShowExtras of(const Console& console);
    // Puts every addition into the console (a section that was not read puts its default).
    void applyTo(Console& console) const;

    // The companion's bytes for the show whose file holds `showBytes`; empty when empty().
    QByteArray format(const QByteArray& showBytes) const;

    // What a read found: the additions (defaults where a part was not read) and, when a part that
    // should be there could not be used, one sentence for the operator saying so.
    struct ReadResult;
    // Reads a companion's bytes for a show of `channels` channels whose file holds `showBytes`.
    static ReadResult parse(const QByteArray& bytes, const QByteArray& showBytes, int channels);
    // Reads the companion of the show at `showPath` (no companion: every default, no notice). A
    // relative picture is taken from `pictureFolder` (the show's own folder when empty; a copy of
    // the show elsewhere names the original's).
    static ReadResult read(const QString& showPath, const QByteArray& showBytes, int channels,
                           const QString& pictureFolder = QString());

    // Writes (or, when empty, removes) the companion of the show at `showPath`, replacing it
    // atomically, the picture named as seen from the show's folder. False with `reason` on failure.
    bool save(const QString& showPath, const QByteArray& showBytes, QString& reason) const;
};

struct ShowExtras::ReadResult {
    ShowExtras extras;
    QString notice;
};
