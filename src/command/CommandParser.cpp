#include "command/CommandParser.h"

#include "command/CommandLexer.h"
#include "command/CommandTarget.h"
#include "command/MastersReport.h"
#include "command/SelectionSet.h"
#include "engine/ChannelKind.h"
#include "engine/Values.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A selection number: the integer part of a non-negative value, held at kBeyond above the
// highest number that can name anything.
int selectionNumber(double wholeValue)
{
    return wholeValue > CommandParser::kHighestNumber ? CommandParser::kBeyond : int(wholeValue);
}

// The letter a bracket token stands for ("[ 75]" and "[ 107]" are K), upper case; 0 for any other.
char bracketLetter(const QString& token)
{
    if (token.size() < 3 || token.front() != u'[' || token.back() != u']')
        return 0;
    const int code = token.mid(1, token.size() - 2).trimmed().toInt();
    return code >= 'a' && code <= 'z' ? char(code - 'a' + 'A') : code >= 'A' && code <= 'Z' ? char(code) : 0;
}

} // namespace

// The state of one command, discarded when it ends.
struct CommandParser::Command {
    // How the next number token is read.
    enum class Operator { None, And, Thru, Except, At, Cue, Record, Speed, Master, Blind, Live, End, Number };
    Operator op = Operator::None;
    bool rangeRemoves = false; // after an Except number, until the next Thru number
    double lastNumber = 0;     // a range starts after it
    int level = 100;           // percent
    bool levelNamed = false;   // At with a number, or Full
    std::optional<double> cueNumber;
    std::optional<double> recordNumber;
    std::optional<double> speed;
    bool masterMode = false;
    bool sceneNamed = false;
    // Kind (K) with Dimmer (D), Non-dim (N, with H: stays on in blackout) or Parameter (V, with
    // J: jumps at a Go). Letters that meant nothing before, so every command of before keeps its
    // meaning; a kind command's At level is the Non-dim threshold.
    bool kindWord = false;
    std::optional<ChannelKind> kind;
    bool stayOn = false;
    bool snap = false;
    bool isKindCommand() const { return kindWord && kind.has_value(); }
    SelectionSet newSelection{kHighestNumber};
};

CommandParser::CommandParser(CommandTarget& target, QObject* parent) : QObject(parent), target_(target) {}

void CommandParser::setLiveMode(bool live)
{
    liveMode_ = live;
}

bool CommandParser::parseTokens(const QStringList& tokens)
{
    if (running_)
        return false;
    running_ = true;
    report_.clear();
    Command command;
    if (readTokens(tokens, command))
        applyEffects(command);
    running_ = false;
    return true;
}

bool CommandParser::readTokens(const QStringList& tokens, Command& command)
{
    using Operator = Command::Operator;
    for (const QString& token : tokens) {
        if (token.isEmpty())
            continue; // an operator with no digits before it
        const QChar first = token.front();
        if ((first >= u'0' && first <= u'9') || first == u'.') {
            readNumber(token, command);
        } else if (token == CommandLexer::kFull) {
            command.level = 100;
            command.levelNamed = true;
        } else if (token == CommandLexer::kAnd) {
            // An And ends an Except: a range after it adds again.
            command.op = Operator::And;
            command.rangeRemoves = false;
        } else if (token == CommandLexer::kThru) {
            command.op = Operator::Thru;
        } else if (token == CommandLexer::kExcept) {
            command.op = Operator::Except;
        } else if (token == CommandLexer::kAt) {
            command.op = Operator::At;
        } else if (token == CommandLexer::kCue) {
            command.op = Operator::Cue;
        } else if (token == CommandLexer::kRecord) {
            command.op = Operator::Record;
        } else if (token == CommandLexer::kSpeed) {
            command.op = Operator::Speed;
        } else if (token == CommandLexer::kEnd) {
            command.op = Operator::End;
        } else if (token == CommandLexer::kMaster) {
            command.masterMode = true;
            command.op = Operator::Master;
        } else if (token == CommandLexer::kBlind || token == CommandLexer::kLive) {
            const bool live = token == CommandLexer::kLive;
            command.op = live ? Operator::Live : Operator::Blind;
            liveMode_ = live;
            command.sceneNamed = true;
            emit liveModeChanged(live);
        } else if (token == CommandLexer::kGo) {
            target_.go();
            return false;
        } else {
            // A bracket token: a letter of a kind command, or nothing.
            readKindLetter(bracketLetter(token), command);
        }
    }
    return true;
}

void CommandParser::readKindLetter(char letter, Command& command)
{
    switch (letter) {
    case 'K':
        command.kindWord = true;
        break;
    case 'D':
        command.kind = ChannelKind::Dimmer;
        break;
    case 'N':
        command.kind = ChannelKind::NonDim;
        break;
    case 'V':
        command.kind = ChannelKind::Parameter;
        break;
    case 'H':
        command.stayOn = true;
        break;
    case 'J':
        command.snap = true;
        break;
    default:
        break;
    }
}

void CommandParser::readNumber(const QString& token, Command& command)
{
    using Operator = Command::Operator;
    double v = values::numericValue(token);
    switch (command.op) {
    case Operator::None:
    case Operator::And:
    case Operator::Master:
        v = std::floor(v);
        command.newSelection.add(token, selectionNumber(v));
        break;
    case Operator::Thru: {
        v = std::floor(v);
        // Only numbers that can name something are visited; the rest would be skipped anyway.
        const double first = command.lastNumber + 1;
        const double last = std::min(v, double(kHighestNumber));
        if (first <= last) {
            for (int i = int(first); i <= int(last); ++i) {
                if (command.rangeRemoves)
                    command.newSelection.removeNumber(i);
                else
                    command.newSelection.addNumber(i);
            }
        }
        command.rangeRemoves = false;
        break;
    }
    case Operator::Except:
        v = std::floor(v);
        // Its key is the number's plain form.
        if (v <= kHighestNumber)
            command.newSelection.removeNumber(int(v));
        else
            command.newSelection.remove(values::plainForm(v));
        command.rangeRemoves = true;
        break;
    case Operator::At:
        v = std::floor(v);
        // A single digit means tens (5 is 50 %), unless it is typed with a leading zero (05 is 5 %).
        command.level = values::toIntegerClamped(token.startsWith(u'0') || v >= 10 ? v : v * 10);
        command.levelNamed = true;
        break;
    case Operator::Cue:
        command.cueNumber = v;
        break;
    case Operator::Record:
        command.recordNumber = v;
        break;
    case Operator::Speed:
        command.speed = v;
        break;
    case Operator::Number:
    case Operator::Blind:
    case Operator::Live:
    case Operator::End:
        break;
    }
    command.op = Operator::Number;
    command.lastNumber = values::nearest(v);
}

void CommandParser::applyEffects(const Command& command)
{
    if (!command.newSelection.isEmpty()) {
        std::vector<int> selection = command.newSelection.numbers();
        if (selection != selectedChannels_) {
            selectedChannels_ = std::move(selection);
            emit selectionChanged(selectedChannels_);
        }
    }
    if (command.speed)
        target_.setFadeTimeText(values::plainForm(*command.speed));

    const bool liveIsB = this->liveIsB();
    const bool targetIsB = liveMode_ ? liveIsB : !liveIsB;
    const auto scene = [](bool b) { return b ? CommandScene::B : CommandScene::A; };
    if (command.recordNumber)
        target_.recordCue(scene(targetIsB), values::paddedForm(*command.recordNumber));
    // A plain Cue loads into the scene that is not live; with Live or Blind, into the target scene.
    if (command.cueNumber)
        target_.loadCue(scene(command.sceneNamed ? targetIsB : !liveIsB),
                        values::paddedForm(*command.cueNumber));

    target_.letPendingEventsRun();

    if (command.isKindCommand()) {
        applyKind(command);
        return;
    }
    // Only a command that names channels or a level sets levels: loading, recording, a fade time,
    // a scene switch or an empty Enter leave every fader where it is.
    if (command.newSelection.isEmpty() && !command.levelNamed)
        return;
    const std::vector<int> selection = selectedChannels_;
    if (command.masterMode)
        applyMasters(selection, command.level);
    else
        applyLevels(selection, command.level, targetIsB);
}

// The command line counts crossfader positions up to 5 as Scene A live.
bool CommandParser::liveIsB() const
{
    return target_.crossfaderPosition() >= 6;
}

bool CommandParser::selectChannels(const std::vector<int>& channels)
{
    if (running_)
        return false;
    std::vector<int> selection;
    for (const int channel : channels)
        if (channel >= 1 && channel <= kHighestNumber &&
            std::find(selection.begin(), selection.end(), channel) == selection.end())
            selection.push_back(channel);
    if (selection != selectedChannels_) {
        selectedChannels_ = std::move(selection);
        emit selectionChanged(selectedChannels_);
    }
    return true;
}

bool CommandParser::setSelectionLevel(int level)
{
    if (running_)
        return false;
    applyLevels(selectedChannels_, level, liveIsB());
    return true;
}

// A kind command sets the kinds of the selection and moves no fader.
void CommandParser::applyKind(const Command& command)
{
    ChannelKindSetting setting;
    switch (*command.kind) {
    case ChannelKind::Dimmer:
        break;
    case ChannelKind::NonDim:
        setting = ChannelKindSetting::nonDim(
            command.levelNamed ? command.level : ChannelKindSetting::kDefaultThreshold, command.stayOn);
        break;
    case ChannelKind::Parameter:
        setting = ChannelKindSetting::parameter(command.snap);
        break;
    }
    std::vector<int> channels;
    for (const int channel : selectedChannels_)
        if (channel >= 1 && channel <= target_.channelCount())
            channels.push_back(channel);
    if (!channels.empty())
        target_.setChannelKinds(channels, setting);
}

void CommandParser::applyLevels(const std::vector<int>& selection, int level, bool sceneB)
{
    // Levels above 100 hold the fader at full.
    const int position = std::clamp(100 - level, 0, 100);
    const int channels = target_.channelCount();
    bool moved = false;
    for (const int channel : selection) {
        if (channel < 1 || channel > channels)
            continue;
        target_.setFaderPosition(sceneB ? CommandScene::B : CommandScene::A, channel, position);
        moved = true;
    }
    // One mixer run for the whole command, after its last fader.
    if (moved)
        target_.updateLevels();
}

void CommandParser::applyMasters(const std::vector<int>& selection, int level)
{
    // A master's position runs from 255 (zero) to 0 (full): percent times 2.55, so Full is the
    // top. Held within the master's range.
    const int percent = std::clamp(level, 0, 100);
    const int position = int(values::nearest(255 - percent * 255 / 100.0));
    std::vector<int> set;
    std::vector<int> absent;
    for (const int master : selection) {
        if (!target_.hasMaster(master)) {
            absent.push_back(master);
            continue;
        }
        if (master == 0)
            target_.setGrandMasterPosition(position);
        else
            target_.setSubmasterPosition(master, position);
        set.push_back(master);
    }
    report_ = mastersReport(set, absent, percent);
}
