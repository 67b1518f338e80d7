#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/RecoveryMarker.h"
#include "engine/StateFolder.h"
#include "platform/gui/Twips.h"
#include "support/FakePlatform.h"
#include "support/FileBytes.h"
#include "windows/FadersWindow.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace window_names;

namespace {

// The whole console as the program builds it, in this process, on fake platform services, with
// the demo show (and its patch) copied into a folder of its own.
struct Session {
    explicit Session(FakePlatform& fakes, const QString& showPath) : fakes(fakes)
    {
        fakes.settings.values["currentShow"] = showPath;
        program = std::make_unique<ConsoleProgram>(fakes.platform());
        ended = std::make_unique<QSignalSpy>(program.get(), &ConsoleProgram::ended);
        program->start();
        QTRY_VERIFY(faders() && faders()->isVisible());
    }
    ~Session()
    {
        if (faders())
            program->windows().requestClose();
        QTRY_VERIFY(ended->size() == 1);
        program->finish();
    }
    FadersWindow* faders() const { return program->windows().fadersWindow(); }
    QWidget* window(const char* name) const { return program->windows().window(QString::fromLatin1(name)); }
    void trigger(const char* item) const { faders()->findChild<QAction*>(item)->trigger(); }
    Console& console() const { return program->console(); }
    // What the operator sees of the show: the faders window's labels and faders, the cue list
    // window's caption, labels and grid.
    QStringList seen() const
    {
        QStringList texts{faders()->windowTitle()};
        for (const QLabel* label : faders()->findChildren<QLabel*>())
            texts << label->objectName() + "=" + label->text();
        for (const QSlider* slider : faders()->findChildren<QSlider*>())
            texts << slider->objectName() + "=" + QString::number(slider->value());
        QWidget* cues = window(kCueList);
        texts << cues->windowTitle();
        for (const QLabel* label : cues->findChildren<QLabel*>())
            texts << label->objectName() + "=" + label->text();
        const CueTable& table = console().cueTable();
        for (int r = 0; r <= table.rowCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                texts << table.cell(r, c);
        return texts;
    }

    FakePlatform& fakes;
    std::unique_ptr<ConsoleProgram> program;
    std::unique_ptr<QSignalSpy> ended;
};

// Notes where each window is at the moment it first shows. A window manager puts a window's frame
// where the window asks to be when it shows; a window moved after that has its place taken as the
// place of its client area, one title bar lower.
class ShowPlaces : public QObject {
public:
    ShowPlaces() { qApp->installEventFilter(this); }
    ~ShowPlaces() override { qApp->removeEventFilter(this); }
    QMap<QString, QPoint> places;
    QStringList grown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (event->type() == QEvent::WinIdChange && !created.contains(widget->objectName()))
            created[widget->objectName()] = widget->size();
        if (event->type() == QEvent::Show && !places.contains(widget->objectName())) {
            places[widget->objectName()] = widget->pos();
            // A window resized between its creation and its showing (grown to the least size its
            // controls need) has its place set again, as a client area's.
            if (created.value(widget->objectName(), widget->size()) != widget->size())
                grown << widget->objectName();
        }
        return false;
    }
    QMap<QString, QSize> created;
};

// The demo show and its patch in a temporary folder.
struct DemoFolder {
    DemoFolder()
    {
        QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/default.shw"), show());
        QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/default.patch"), dir.filePath("default.patch"));
    }
    QString show() const { return dir.filePath("default.shw"); }
    QTemporaryDir dir;
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    // Every window the console places comes back where it was, restart after restart: the place
    // written at shut-down is the kind of place start-up sets.
    void windowsComeBackWhereTheyWereAfterTenRestarts()
    {
        DemoFolder demo;
        FakePlatform fakes;
        const QMap<QString, QString> places{
            {"mainTop", "4500"},       {"mainLeft", "1500"},    {"mainWidth", "7005"},
            {"cueListTop", "600"},     {"cueListLeft", "9000"}, {"cueListWidth", "6000"},
            {"cueListHeight", "6000"}, {"OutputTop", "1200"},   {"OutputLeft", "300"}};
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            fakes.settings.values[it.key()] = it.value();
        for (int restart = 0; restart < 10; ++restart) {
            ShowPlaces shown;
            Session session(fakes, demo.show());
            QCoreApplication::processEvents();
            const auto at = [](const char* left, const char* top, const QMap<QString, QString>& stored) {
                return QPoint(twips::toPx(stored[left].toDouble()), twips::toPx(stored[top].toDouble()));
            };
            QCOMPARE(shown.places.value("frmMain"), at("mainLeft", "mainTop", places));
            QCOMPARE(shown.places.value("frmCueList"), at("cueListLeft", "cueListTop", places));
            QCOMPARE(shown.places.value("frmOutputMonitor"), at("OutputLeft", "OutputTop", places));
            QCOMPARE(shown.grown, QStringList());
            session.faders()->close();
            QTRY_COMPARE(session.ended->size(), 1);
            for (auto it = places.cbegin(); it != places.cend(); ++it)
                QVERIFY2(fakes.settings.values.value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("restart %1: %2 = %3, was %4")
                                        .arg(restart)
                                        .arg(it.key(), fakes.settings.values.value(it.key()), it.value())));
        }
    }

    // A show load that fails part-way changes nothing the operator sees, and a later save writes
    // the show that was in use.
    void aFailedLoadLeavesTheWindowsAsTheyWere()
    {
        DemoFolder demo;
        FakePlatform fakes;
        Session session(fakes, demo.show());
        session.console().moveFader(2, 30);
        session.console().showChanged = false;
        const QStringList before = session.seen();
        const QByteArray whole = readBytes(demo.show());
        const QString cutPath = demo.dir.filePath("cut.shw");
        int failures = 0;
        for (qsizetype cut = 0; cut < whole.size(); cut += 7) {
            QFile::remove(cutPath);
            writeBytes(cutPath, whole.left(cut));
            fakes.dialogs.messages.clear();
            fakes.dialogs.fileAnswers = {cutPath};
            session.trigger("mnuOpenShow");
            if (fakes.dialogs.messages.isEmpty())
                continue; // the cut fell where the file reads as a smaller show
            ++failures;
            QVERIFY2(fakes.dialogs.messages.first().startsWith("Can't load show file: " + cutPath),
                     qPrintable(fakes.dialogs.messages.first()));
            QVERIFY2(session.seen() == before, qPrintable(QStringLiteral("cut at byte %1").arg(cut)));
            QCOMPARE(session.console().currentShow, demo.show());
            if (failures > 40)
                break;
        }
        QVERIFY(failures > 40);

        const QString saved = demo.dir.filePath("saved.shw");
        fakes.dialogs.fileAnswers = {saved};
        session.trigger("mnuSaveShow");
        QList<QByteArray> savedLines = readBytes(saved).split('\n');
        QList<QByteArray> demoLines = whole.split('\n');
        QCOMPARE(savedLines.size(), demoLines.size());
        // The same show, stamped with the time of this save instead of the demo's.
        const auto withoutDate = [](const QByteArray& line) {
            const qsizetype nameEnd = line.indexOf(',');
            return line.left(nameEnd) + line.mid(line.indexOf(',', nameEnd + 1));
        };
        savedLines[1] = withoutDate(savedLines[1]);
        demoLines[1] = withoutDate(demoLines[1]);
        QCOMPARE(savedLines, demoLines);
    }

    // Leaving with unsaved patch edits asks as it does for the show: Cancel stays, No leaves.
    void leavingWithUnsavedPatchEditsAsks()
    {
        DemoFolder demo;
        FakePlatform fakes;
        Session session(fakes, demo.show());
        session.console().patchChanged = true;

        fakes.dialogs.yesNoCancelAnswers = {DialogService::Answer::Cancel};
        const auto writesBefore = fakes.settings.writeOrder.size(); // start-up may store the sACN CID
        QVERIFY(!session.faders()->close());
        QCOMPARE(fakes.dialogs.questions, QStringList{"Save patch changes first?"});
        QVERIFY(session.faders() && session.faders()->isVisible());
        QVERIFY(session.window(kCueList));
        QCOMPARE(fakes.settings.writeOrder.size(), writesBefore); // a cancelled close writes no settings

        fakes.dialogs.yesNoCancelAnswers = {DialogService::Answer::Yes};
        fakes.dialogs.promptAnswers = {"Saved rig"};
        const QString patchPath = demo.dir.filePath("saved.patch");
        fakes.dialogs.fileAnswers = {patchPath};
        QVERIFY(session.faders()->close());
        QTRY_COMPARE(session.ended->size(), 1);
        QCOMPARE(fakes.dialogs.prompts, QStringList{"Name of Patch:"});
        QVERIFY(readBytes(patchPath).startsWith("\"Saved rig\","));
    }

    // A termination signal asks nothing and keeps unsaved show and patch changes in recovery copies,
    // which stay for the next start.
    void terminatingKeepsRecoveryCopiesOfShowAndPatch()
    {
        DemoFolder demo;
        FakePlatform fakes;
        Session session(fakes, demo.show());
        session.console().showChanged = true;
        session.console().patchChanged = true;
        session.program->terminate();
        QTRY_COMPARE(session.ended->size(), 1);
        QCOMPARE(fakes.dialogs.questions, QStringList{});
        const QDir recovery(state_folder::recovery());
        const qint64 pid = QCoreApplication::applicationPid();
        QCOMPARE(readBytes(recovery.filePath(QString("%1-default.shw").arg(pid))),
                 readBytes(QStringLiteral(LW_EXAMPLES_DIR "/default.shw")));
        QVERIFY(readBytes(recovery.filePath(QString("%1-default.patch").arg(pid))).contains("\"512\",\"512\","));
        session.program->finish();
        QVERIFY(QFile::exists(recovery_files::markerPath(recovery.path(), pid)));
        QVERIFY(QDir(demo.dir.path()).entryList({"*unsaved*"}).isEmpty());
        QCOMPARE(readBytes(demo.show()), readBytes(QStringLiteral(LW_EXAMPLES_DIR "/default.shw")));
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
