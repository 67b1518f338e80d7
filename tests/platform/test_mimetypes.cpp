/*
 * Builds a private MIME database in a temporary directory and points this process at it, then
 * checks each sample file's type with QMimeDatabase and, where the tools are installed, with gio
 * and mimetype. initTestCase must finish before any lookup, because the environment it sets
 * decides which database is read. Each row of fileTypes copies or writes one file into that same
 * directory.
 */
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The file types the package installs, in a MIME database of their own beside the desktop's
// standard types: shows and patches are known by name and contents, and a diff named *.patch
// stays a diff.
class TestMimeTypes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without the database tool or the standard type list no database can be built, so the
        // test is skipped rather than failed.
        const QString standard = "/usr/share/mime/packages/freedesktop.org.xml";
        if (QStandardPaths::findExecutable("update-mime-database").isEmpty() || !QFile::exists(standard))
            QSKIP("shared-mime-info is not installed");
        // update-mime-database reads the XML in mime/packages and writes its caches into mime.
        QVERIFY(data_.isValid() && QDir(data_.path()).mkpath("mime/packages"));
        QVERIFY(QFile::copy(standard, data_.filePath("mime/packages/freedesktop.org.xml")));
        QVERIFY(QFile::copy(LW_FIXTURES_DIR "/../../packaging/desktop/org.lanternworks.Lanternworks.mime.xml",
                            data_.filePath("mime/packages/org.lanternworks.Lanternworks.xml")));
        QProcess update;
        update.start("update-mime-database", {data_.filePath("mime")});
        // Allows up to 60 seconds; a nonzero exit fails the setup.
        QVERIFY(update.waitForFinished(60000) && update.exitCode() == 0);
        // Before the first look-up: this process reads the database made here and no other.
        qputenv("XDG_DATA_DIRS", data_.path().toLocal8Bit());
        // Per-user types point at a path this test never creates, so none are mixed in.
        qputenv("XDG_DATA_HOME", data_.filePath("none").toLocal8Bit());
    }

    void fileTypes_data()
    {
        // source is a file to copy or, when no such file exists, the literal text to write; name
        // sets the extension the lookups see.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("the demo show") << LW_EXAMPLES_DIR "/default.shw"
                                       << "a.shw"
                                       << "application/x-lanternworks-show";
        QTest::newRow("a show of the older format") << LW_FIXTURES_DIR "/older_format.shw"
                                                    << "b.shw"
                                                    << "application/x-lanternworks-show";
        // With no extension, only the contents can give the show type.
        QTest::newRow("a show by its contents alone") << LW_EXAMPLES_DIR "/default.shw"
                                                      << "show-without-extension"
                                                      << "application/x-lanternworks-show";
        QTest::newRow("the demo patch") << LW_EXAMPLES_DIR "/default.patch"
                                        << "rig.patch"
                                        << "application/x-lanternworks-patch";
        // These names end in ".patch" like the program's patch files, and the diff contents must
        // still give text/x-patch; the last row opens with a quote and a CRLF line end.
        QTest::newRow("a diff") << "diff -u a/show.txt b/show.txt\n--- a/show.txt\n+++ b/show.txt\n@@ -1 +1 @@\n-a\n+b\n"
                                << "fix.patch"
                                << "text/x-patch";
        QTest::newRow("a diff after a message") << "Fix the cue\n\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b\n"
                                                << "message.patch"
                                                << "text/x-patch";
        QTest::newRow("a diff opening with a quote") << "\"Curtain\" fixed\r\n--- a/x\n+++ b/x\n"
                                                     << "quoted.patch"
                                                     << "text/x-patch";
    }
    void fileTypes()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, type);
        const QString path = data_.filePath(name);
        if (!QFile::exists(source)) { // the source is the text itself
            QFile diff(path);
            QVERIFY(diff.open(QIODevice::WriteOnly));
            diff.write(source.toUtf8());
        } else {
            QVERIFY(QFile::copy(source, path));
        }
        // Uses the default match mode, which weighs both name and contents.
        QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
        // The desktops' own look-ups agree where installed: GIO (GNOME and GTK programs) and
        // File::MimeInfo (xdg-mime and the mimetype tool elsewhere), which weighs a file's name
        // before any magic below priority 80.
        if (const QString gio = QStandardPaths::findExecutable("gio"); !gio.isEmpty())
            QCOMPARE(output(gio, {"info", "-a", "standard::content-type", path}).section(": ", 1).trimmed(), type);
        if (const QString mimetype = QStandardPaths::findExecutable("mimetype"); !mimetype.isEmpty())
            QCOMPARE(output(mimetype, {"-b", path}).trimmed(), type);
    }

private:
    static QString output(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // The marker text fails the comparison and names the tool that hung.
        if (!process.waitForFinished(30000))
            return QStringLiteral("(%1 did not finish)").arg(program);
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        // For gio only the content-type line counts, and the caller cuts the type after ": "; any
        // other tool's first line is returned as it is.
        for (const QByteArray& line : lines)
            if (line.contains("content-type") || !arguments.contains("info"))
                return QString::fromUtf8(line);
        return QString();
    }

    // Holds both the database and the test files, and is removed with the test object.
    QTemporaryDir data_;
};

QTEST_GUILESS_MAIN(TestMimeTypes)
#include "test_mimetypes.moc"
