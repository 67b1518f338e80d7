#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <grp.h>
#include <unistd.h>

// A CUPS scheduler of its own for a test, in a temporary folder, with one PDF printer (cups-pdf)
// as its default printer. Clients of this process reach it through CUPS_SERVER. cups-pdf runs
// only as root and reads its settings from /etc/cups, so the printer has a settings file there
// of its own, removed again with the scheduler.
class PrivateCups {
public:
    static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    static constexpr const char* kBackend = "/usr/lib/cups/backend/cups-pdf";

    // Why no private queue can be made on this machine, or an empty text when one can.
    static QString unavailable()
    {
        if (::geteuid() != 0)
            return "a private print queue needs root: cups-pdf prints only when run as root";
        if (cupsd().isEmpty())
            return "cupsd is not installed (Debian package cups)";
        if (!QFile::exists(kBackend) || !QFile::exists(kPpd))
            return "cups-pdf is not installed (Debian package printer-driver-cups-pdf)";
        if (QStandardPaths::findExecutable("lpadmin").isEmpty())
            return "lpadmin is not installed (Debian package cups-client)";
        return {};
    }

    PrivateCups() : printer_(QStringLiteral("LanternworksTest%1").arg(::getpid())) {}
    ~PrivateCups()
    {
        if (scheduler_.state() != QProcess::NotRunning) {
            scheduler_.terminate();
            if (!scheduler_.waitForFinished(10000))
                scheduler_.kill();
            scheduler_.waitForFinished(5000);
        }
        QFile::remove(cupsPdfSettings());
    }

    // Starts the scheduler and adds the printer; false with the reason in error() when it fails.
    bool start()
    {
        if (!dir_.isValid())
            return fail("no temporary folder");
        // The filters run as the lp user: they pass through the folder and write to its temp/.
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther);
        for (const char* sub : {"server", "spool", "cache", "state", "temp", "log", "pdf", "pdf-spool"})
            QDir(dir_.path()).mkdir(sub);
        if (const group* lp = ::getgrnam("lp")) {
            for (const char* sub : {"spool", "temp"})
                if (::chown(qPrintable(path(sub)), 0, lp->gr_gid) != 0)
                    return fail("cannot hand the spool folders to the lp group");
        }
        QFile::setPermissions(path("temp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup);
        QFile::setPermissions(path("spool"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup);
        write("cupsd.conf",
              "Listen " + socket() +
                  "\nWebInterface No\nBrowsing No\nLogLevel info\n"
                  "PageLogFormat \"%j %{copies} %{job-name}\"\n"
                  "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        write("cups-files.conf", "ServerRoot " + path("server") + "\nRequestRoot " + path("spool") +
                                     "\nCacheDir " + path("cache") + "\nStateDir " + path("state") +
                                     "\nTempDir " + path("temp") + "\nErrorLog " + path("log/error_log") +
                                     "\nAccessLog " + path("log/access_log") + "\nPageLog " +
                                     path("log/page_log") + "\nPrintcap " + path("printcap") +
                                     "\nSandboxing Relaxed\n");
        QFile settings(cupsPdfSettings());
        if (!settings.open(QIODevice::WriteOnly))
            return fail("cannot write " + settings.fileName());
        settings.write(
            ("Out " + path("pdf") + "\nSpool " + path("pdf-spool") + "\nLog " + path("log") + "\n").toUtf8());
        settings.close();

        scheduler_.setProcessChannelMode(QProcess::MergedChannels);
        scheduler_.start(cupsd(), {"-f", "-c", path("cupsd.conf"), "-s", path("cups-files.conf")});
        if (!scheduler_.waitForStarted(10000))
            return fail("cupsd did not start: " + scheduler_.errorString());
        for (int i = 0; i < 100 && !QFile::exists(socket()); ++i)
            QThread::msleep(100);
        if (!QFile::exists(socket()))
            return fail("cupsd did not listen: " + QString::fromLocal8Bit(scheduler_.readAll()));
        if (!run("lpadmin",
                 {"-h", socket(), "-p", printer_, "-E", "-v", "cups-pdf:/" + settingsName(), "-P", kPpd}) ||
            !run("lpadmin", {"-h", socket(), "-d", printer_}))
            return false;
        return true;
    }

    const QString& error() const { return error_; }
    QString socket() const { return path("cups.sock"); }
    const QString& printer() const { return printer_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // The lines of the page log: "<job id> <copies> <job name>" for every job that ended.
    QStringList pageLog() const
    {
        QFile log(path("log/page_log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The documents the jobs handed to the scheduler, as it spooled them, in job order.
    QStringList spooledDocuments() const
    {
        QStringList files;
        for (const QString& name : QDir(path("spool")).entryList({"d*"}, QDir::Files, QDir::Name))
            files << path("spool/" + name);
        return files;
    }
    // The PDF files the printer made.
    QStringList printedFiles() const
    {
        QStringList files;
        for (const QString& name : QDir(path("pdf")).entryList({"*.pdf"}, QDir::Files, QDir::Name))
            files << path("pdf/" + name);
        return files;
    }

private:
    static QString cupsd() { return QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"}); }
    QString settingsName() const { return printer_.toLower(); }
    QString cupsPdfSettings() const { return "/etc/cups/cups-pdf-" + settingsName() + ".conf"; }
    bool fail(const QString& why)
    {
        error_ = why;
        return false;
    }
    void write(const QString& name, const QString& text) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return true;
        return fail(program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(process.readAll()));
    }

    QTemporaryDir dir_;
    QString printer_;
    QProcess scheduler_;
    QString error_;
};
