#include "platform/gui/QtDialogService.h"
#include "support/FileBytes.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Plays the operator at the real dialogs: chooses `chosen` in the file dialog, notes the
// replace question's first answer and answers it; a file dialog that comes again is cancelled.
struct Operator {
    QString chosen;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList questions;
    QList<QMessageBox::StandardButton> offeredFirst;
    int fileDialogs = 0;

    void act()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->text();
            offeredFirst << box->standardButton(box->defaultButton());
            box->button(answer)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (++fileDialogs > 1) {
                files->reject();
                return;
            }
            // selectFile() leaves the name field alone while it has the focus, which a shown
            // save dialog may or may not have given it yet: write the name as a user types it.
            files->selectFile(chosen);
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(chosen).fileName());
            static_cast<QDialog*>(files)->accept(); // QFileDialog makes it protected
        }
    }
};

} // namespace

class TestSaveDialog : public QObject {
    Q_OBJECT
private slots:
    void theReplaceQuestionOffersYesForTheProposedFileOnly_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("offeredFirst");
        QTest::newRow("the file the show came from") << "show.shw"
                                                     << "show.shw" << int(QMessageBox::Yes);
        QTest::newRow("another show's file") << "show.shw"
                                             << "other.shw" << int(QMessageBox::No);
        // A new show proposes its name, not a file: a file of that name is another show's.
        QTest::newRow("a new show's name") << ""
                                           << "other.shw" << int(QMessageBox::No);
    }
    void theReplaceQuestionOffersYesForTheProposedFileOnly()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, chosen);
        QFETCH(int, offeredFirst);
        QTemporaryDir folder;
        writeBytes(folder.filePath("show.shw"), "show");
        writeBytes(folder.filePath("other.shw"), "other");
        const QString proposal = proposed.isEmpty() ? QStringLiteral("other") : folder.filePath(proposed);

        Operator op{folder.filePath(chosen)};
        QTimer hand;
        connect(&hand, &QTimer::timeout, this, [&op] { op.act(); });
        hand.start(20);
        QtDialogService dialogs;
        QCOMPARE(dialogs.saveFileName("Show Files (*.shw)|*.shw", "shw", proposal), folder.filePath(chosen));
        QCOMPARE(op.questions, QStringList{chosen + " already exists.\nDo you want to replace it?"});
        QCOMPARE(int(op.offeredFirst.value(0)), offeredFirst);
    }

    // No keeps the file: the dialog comes again, and cancelling it saves nothing.
    void answeringNoChoosesAgain()
    {
        QTemporaryDir folder;
        writeBytes(folder.filePath("show.shw"), "show");
        Operator op{folder.filePath("show.shw"), QMessageBox::No};
        QTimer hand;
        connect(&hand, &QTimer::timeout, this, [&op] { op.act(); });
        hand.start(20);
        QtDialogService dialogs;
        QCOMPARE(dialogs.saveFileName("Show Files (*.shw)|*.shw", "shw", folder.filePath("show.shw")),
                 QString());
        QCOMPARE(op.fileDialogs, 2);
        QCOMPARE(op.questions.size(), 1);
    }
};

QTEST_MAIN(TestSaveDialog)
#include "test_savedialog.moc"
