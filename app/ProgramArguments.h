#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program: run the console (perhaps on a named show), print the
// help or the version, or refuse. Read before any window or device exists, so that --help,
// --version and a mistyped line answer at once and never open a window.
class ProgramArguments {
public:
    enum class Action { Run, Help, Version, Refuse };

    // The arguments after the program's name. Qt's own options (-platform, -style, ...) are let
    // through for QApplication to take.
    static ProgramArguments parse(const QStringList& arguments);
    static ProgramArguments parse(int argc, char** argv);

    Action action() const { return action_; }
    // The show to open instead of the last one, as an absolute path; empty when none was named.
    const QString& show() const { return show_; }
    // The one line said when the line is refused.
    const QString& problem() const { return problem_; }

    // Prints what the action asks for (help and version on stdout, a refusal on stderr) and
    // returns the exit code: 0, or 2 for a refusal. Only for actions other than Run.
    int report() const;

    static QString helpText();
    static QString versionText();

private:
    static ProgramArguments refuse(const QString& problem);
    static ProgramArguments checkShow(const QString& path);

    Action action_ = Action::Run;
    QString show_;
    QString problem_;
};
