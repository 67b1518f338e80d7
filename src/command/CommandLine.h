#pragma once

#include "command/CommandLexer.h"
#include "command/CommandParser.h"

#include <QObject>
#include <QString>

class CommandTarget;

// One command line: the lexer and the parser with the state they keep between commands. Running a
// command lexes its text and a CR, shows the token list as the previous command, parses it and
// empties the list. Commands never nest: while one runs (its pending events, its message boxes),
// another is refused, so no command runs inside another and no two commands mix their tokens.
class CommandLine : public QObject {
    Q_OBJECT
public:
    explicit CommandLine(CommandTarget& target, QObject* parent = nullptr);

    // Runs the command text (without the CR that ends it). False, and nothing done, while a
    // command is running.
    bool execute(const QString& text);
    bool running() const { return running_; }

    CommandParser& parser() { return parser_; }
    const CommandParser& parser() const { return parser_; }
    const QString& previousCommand() const { return previousCommand_; }

signals:
    // The token list of the command being run, as the previous-command label shows it.
    void previousCommandChanged(const QString& text);

private:
    CommandLexer lexer_;
    CommandParser parser_;
    QString previousCommand_;
    bool running_ = false;
};
