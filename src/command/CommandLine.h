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
    // What the last command did beyond the faders: the parser's report, or a timing command's.
    const QString& report() const { return timingReport_.isEmpty() ? parser_.report() : timingReport_; }

    // A line whose first character (after blanks) is this, followed by more, sets a cue's timing:
    // "=5 3/5 d0/2 f1 >7". The character means nothing in the command language.
    static constexpr char16_t kTimingMark = u'=';

signals:
    // The token list of the command being run, as the previous-command label shows it.
    void previousCommandChanged(const QString& text);

private:
    CommandLexer lexer_;
    CommandParser parser_;
    CommandTarget& target_;
    QString previousCommand_;
    QString timingReport_;
    bool running_ = false;
};
