#include "command/CommandLine.h"

CommandLine::CommandLine(CommandTarget& target, QObject* parent) : QObject(parent), parser_(target) {}

bool CommandLine::execute(const QString& text)
{
    if (running_)
        return false;
    running_ = true;
    lexer_.lexCommand(text);
    previousCommand_ = lexer_.dispTokens();
    // The parser works on its own copy of the list, which the lexer no longer holds.
    const QStringList tokens = lexer_.takeTokens();
    emit previousCommandChanged(previousCommand_);
    parser_.parseTokens(tokens);
    running_ = false;
    return true;
}
