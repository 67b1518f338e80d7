#pragma once

#include "engine/FileError.h"

#include <QByteArray>
#include <QString>
#include <memory>

class Console;

// How a show load ended.
struct ShowLoadResult {
    enum class Outcome { Loaded, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    int requiredChannels = 0; // Refused: the show's channel count
    FileError error;          // Failed: why
    // Loaded: what the show's companion file could not give (its additions then take their
    // defaults), in one sentence for the operator; empty when all is well.
    QString extrasNotice;
};

// Reads and writes show files: the show's name and date, the channel labels, the submasters and
// the cue table, as comma-separated fields with CR LF line ends in Windows-1252. Asks nothing and
// shows nothing; ShowCommands puts the questions and messages around it.
class ShowFile {
public:
    // Reads a show into the console. The whole file is read first: a show that needs more
    // channels than the console has is refused, and a file that breaks off or holds a field it
    // cannot hold fails, and either way nothing in the console changes. A completed load puts the
    // show in, sorts the cues, loads the first two into Scene A and Scene B, fills the submasters'
    // channel levels, sets currentShow and clears showChanged. The patch file it names is not
    // loaded here. Texts and submaster values are kept exactly as the file has them. The console's
    // additions (channel kinds, stage plan) come from the companion file beside the show
    // (ShowExtras). `showPath` names the show a copy at `path` stands for (a backup, a recovery
    // copy): the plan's picture is then looked for beside that show.
    static ShowLoadResult load(Console& console, const QString& path, const QString& showPath = QString());

    // The bytes of the console's show, stamped with dateText.
    static QByteArray format(const Console& console, const QString& dateText);

    // Writes the show and its companion file safely (the old files stay whole on failure); on
    // success clears showChanged and sets the cue list caption. On failure `reason` says why.
    static bool save(Console& console, const QString& path, const QString& dateText, QString& reason);

    // "Cue Listing: <name> saved: <date>".
    static QString cueListCaption(const QString& showName, const QString& dateText);
};

class TextFieldWriter;

// format() in steps, for a writer that must not hold the window thread for long: the constructor
// writes everything before the cues, each step() a number of cue rows. The bytes are format()'s
// as long as the show does not change between the steps (the caller watches for that).
class ShowFileSlices {
public:
    ShowFileSlices(const Console& console, const QString& dateText);
    ~ShowFileSlices();
    // Writes up to `rows` further cue rows; true once every row is written.
    bool step(int rows);
    QByteArray take();

private:
    const Console& console_;
    std::unique_ptr<TextFieldWriter> out_;
    int nextRow_ = 1;
};
