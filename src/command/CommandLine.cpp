#include "command/CommandLine.h"

#include "command/CommandTarget.h"

CommandLine::CommandLine(CommandTarget& target, QObject* parent)
    : QObject(parent), parser_(target), target_(target)
{
}

bool CommandLine::execute(const QString& text)
{
    if (running_)
        return false;
    running_ = true;
    timingReport_.clear();
    // A timing line is not lexed: its blanks, points and slashes are the timing's own. The mark
    // alone is no timing line and means nothing, as it always did.
    if (const QString trimmed = text.trimmed();
        trimmed.size() > 1 && trimmed.startsWith(QChar(kTimingMark))) {
        previousCommand_ = trimmed;
        emit previousCommandChanged(previousCommand_);
        timingReport_ = target_.setCueTiming(trimmed.sliced(1));
        running_ = false;
        return true;
    }
    lexer_.lexCommand(text);
    previousCommand_ = lexer_.dispTokens();
    // The parser works on its own copy of the list, which the lexer no longer holds.
    const QStringList tokens = lexer_.takeTokens();
    emit previousCommandChanged(previousCommand_);
    parser_.parseTokens(tokens);
    running_ = false;
    return true;
}
