/*
 * Turns the arguments after the program's name into one ProgramArguments value. parse walks them
 * in order, returning at once for help or version. It skips Qt's own options along with their
 * values and collects everything else as file names. At most one file is accepted, and checkShow
 * vets it and stores its absolute path. Any problem becomes a Refuse value through refuse, and
 * report prints what a non-Run action asks for and returns the exit code.
 */
#include "ProgramArguments.h"

#include "engine/AppInfo.h"

#include <QFileInfo>
#include <cstdio>

namespace {

// Qt's own command-line options, which QApplication takes out of the line itself.
const QStringList kQtOptionsWithValue{"platform",
                                      "platformpluginpath",
                                      "platformtheme",
                                      "plugin",
                                      "qwindowgeometry",
                                      "geometry",
                                      "qwindowicon",
                                      "icon",
                                      "qwindowtitle",
                                      "title",
                                      "session",
                                      "display",
                                      "name",
                                      "style",
                                      "stylesheet"};
// These take no value: a flag written with "=value" falls through to the unknown-option refusal.
const QStringList kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// An option's name without its one or two leading dashes and without "=value".
QString optionName(const QString& argument)
{
    // For example "--style=fusion" becomes "style=fusion", then "style". Without an '=' the
    // indexOf gives -1, and left(-1) keeps the whole name.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.left(name.indexOf(QLatin1Char('=')));
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

ProgramArguments ProgramArguments::parse(int argc, char** argv)
{
    // Starts at 1 to leave out the program's name; each argument is decoded in the locale's 8-bit
    // encoding.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" and every argument after "--" count as file names, so "-- -x" names a file
        // called "-x".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == u"-") {
            files << argument;
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        // Returns on the spot, so files seen before or after are never counted, but an unknown
        // option earlier in the line has already been refused.
        if (argument == u"-h" || argument == u"--help" || argument == u"-help") {
            ProgramArguments help;
            help.action_ = Action::Help;
            return help;
        }
        if (argument == u"-v" || argument == u"--version") {
            ProgramArguments version;
            version.action_ = Action::Version;
            return version;
        }
        const QString name = optionName(argument);
        if (kQtFlags.contains(name) && !argument.contains(QLatin1Char('=')))
            continue;
        // "-style=fusion" carries its value inline. "-style fusion" uses up the next argument
        // through ++i, so "fusion" is not taken as a file. A bare "-style" at the end of the line
        // is refused.
        if (kQtOptionsWithValue.contains(name)) {
            if (argument.contains(QLatin1Char('=')))
                continue;
            if (++i < arguments.size())
                continue;
            return refuse(QStringLiteral("option %1 needs a value").arg(quoted(argument)));
        }
        return refuse(QStringLiteral("unknown option %1 (see lanternworks --help)").arg(quoted(argument)));
    }
    // Two names give "one show at a time, not 2 files".
    if (files.size() > 1)
        return refuse(
            QStringLiteral("one show at a time, not %1 files (see lanternworks --help)").arg(files.size()));
    // No show named: a default Run value with an empty show path.
    if (files.isEmpty())
        return ProgramArguments();
    return checkShow(files.first());
}

// Checks run in this order: existence, folder, the .patch suffix matched case-insensitively (so
// "RIG.PATCH" is refused too), then readability; the first that fails gives the refusal.
ProgramArguments ProgramArguments::checkShow(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return refuse(QStringLiteral("no such show file: %1").arg(path));
    if (file.isDir())
        return refuse(QStringLiteral("%1 is a folder, not a show file").arg(path));
    // A patch comes with the show that names it; on its own it has no cues to open.
    if (file.suffix().compare(QLatin1String("patch"), Qt::CaseInsensitive) == 0)
        return refuse(QStringLiteral("%1 is a patch file: open the show that names it, or load it in the "
                                     "patch window")
                          .arg(path));
    if (!file.isReadable())
        return refuse(QStringLiteral("cannot read %1: permission denied").arg(path));
    ProgramArguments run;
    // absoluteFilePath resolves a relative path against the current working folder at the time of
    // parsing.
    run.show_ = file.absoluteFilePath();
    return run;
}

ProgramArguments ProgramArguments::refuse(const QString& problem)
{
    ProgramArguments refused;
    refused.action_ = Action::Refuse;
    refused.problem_ = problem;
    return refused;
}

// Run prints nothing and gives 0; help and version give 0, a refusal 2.
int ProgramArguments::report() const
{
    switch (action_) {
    case Action::Help:
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case Action::Version:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case Action::Refuse:
        // One line on stderr, prefixed with the program's name.
        std::fprintf(stderr, "lanternworks: %s\n", problem_.toLocal8Bit().constData());
        return 2;
    case Action::Run:
        break;
    }
    return 0;
}

QString ProgramArguments::versionText()
{
    // With a major of 1, minor 2 and revision 3 this gives the title followed by " 1.2.3" and a
    // newline.
    return QStringLiteral("%1 %2.%3.%4\n")
        .arg(QLatin1String(appinfo::kTitle))
        .arg(appinfo::kVersionMajor)
        .arg(appinfo::kVersionMinor)
        .arg(appinfo::kVersionRevision);
}

QString ProgramArguments::helpText()
{
    // No arg() is applied here, so "%1" is printed as written, as part of the explanation of the
    // serial device's name.
    return QStringLiteral("Usage: lanternworks [OPTION]... [SHOW]\n"
                          "A stage-lighting console for one DMX-512 universe.\n"
                          "\n"
                          "Opens SHOW (a .shw file; the patch file it names comes with it) instead of the\n"
                          "show of the last session. If Lanternworks already runs with the same settings,\n"
                          "that console comes to the front and opens SHOW, and this command ends.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     print this help and exit\n"
                          "  -v, --version  print the version and exit\n"
                          "Qt's own options (-platform, -style, -display, ...) are passed on to Qt.\n"
                          "\n"
                          "Settings: $XDG_CONFIG_HOME/Lanternworks/Lanternworks.conf\n"
                          "          (normally ~/.config/Lanternworks/Lanternworks.conf)\n"
                          "Environment: LANTERNWORKS_SERIAL_DEVICE names the DMX USB Pro's serial device\n"
                          "          (default /dev/ttyUSB%1, where %1 is the port number minus one).\n"
                          "Exit status: 0 on success, 2 for a command line that cannot be followed.\n");
}
