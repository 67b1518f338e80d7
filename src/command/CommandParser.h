#pragma once

#include <QObject>
#include <QStringList>
#include <vector>

class CommandTarget;

// Executes one command's tokens (from CommandLexer) on a CommandTarget. A token phase collects a
// channel selection, a level, a cue to load, a cue to record, a fade time and a scene choice;
// an effects phase then applies them in a fixed order: selection, fade time, target scene,
// record, load, pending events, levels. Go instead runs the run console's Go and ends the command.
// Levels are set only by a command that names channels, At with a level, or Full: a command
// that only loads, records, sets a fade time or switches the scene moves no fader.
// Tokens that do not fit are ignored: the command language has no error messages.
// A command holding the letter K and one of D, N or V sets the kind of the selected channels
// instead of their levels: "1/6KD" Dimmers, "7KN@60H" Non-dim switching at 60 % that stays on in
// blackout, "8/12KVJ" Parameters that jump at a Go. These letters meant nothing before.
//
// The live/blind choice and the selection last from one command to the next, as long as the
// command window that owns the parser.
class CommandParser : public QObject {
    Q_OBJECT
public:
    // No channel is numbered above the 512 of one universe, and no master above one page of
    // submaster columns. A range stops there, and a larger number is kept as kBeyond, which names
    // nothing, so numbers of any size cost no more than that.
    static constexpr int kHighestNumber = 512;
    static constexpr int kBeyond = kHighestNumber + 1;

    explicit CommandParser(CommandTarget& target, QObject* parent = nullptr);

    // Runs one command. A command asked for while one is running (from the events it lets run,
    // or from a message box) is refused: false, and nothing is done.
    bool parseTokens(const QStringList& tokens);
    bool running() const { return running_; }

    // True: commands act on the live scene; false: on the blind one.
    bool liveMode() const { return liveMode_; }
    // The scene options of the window.
    void setLiveMode(bool live);
    // The selection levels go to: replaced by a command that names at least one channel.
    const std::vector<int>& selectedChannels() const { return selectedChannels_; }
    // A selection made elsewhere (on the stage plan): the next command's levels go to it. Selecting
    // sets no level. Refused (false) while a command runs.
    bool selectChannels(const std::vector<int>& channels);
    // The selected channels at a level (percent) in the live scene, whichever scene the window's
    // options name: the plan's level control. Refused while a command runs.
    bool setSelectionLevel(int level);
    // What the last command did beyond the faders the operator sees move: which masters it set
    // ("grand master and submasters 1-3 at 50 %"). Empty for a command that set no master.
    const QString& report() const { return report_; }

signals:
    // A Live or Blind token chose the scene; the window shows the option selected.
    void liveModeChanged(bool live);
    // The selection became another one (a command named channels, or selectChannels).
    void selectionChanged(const std::vector<int>& channels);

private:
    struct Command;
    // False when a Go ended the command.
    bool readTokens(const QStringList& tokens, Command& command);
    void readNumber(const QString& token, Command& command);
    static void readKindLetter(char letter, Command& command);
    void applyKind(const Command& command);
    void applyEffects(const Command& command);
    bool liveIsB() const;
    void applyLevels(const std::vector<int>& selection, int level, bool sceneB);
    void applyMasters(const std::vector<int>& selection, int level);

    CommandTarget& target_;
    bool liveMode_ = true;
    std::vector<int> selectedChannels_;
    bool running_ = false;
    QString report_;
};
