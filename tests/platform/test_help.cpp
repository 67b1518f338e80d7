/*
 * Exercises the help pages built into the program through HelpBook, which resolves topic names and
 * lists pages, contents, titles and links and searches their words, and through HelpWindowViewer
 * and HelpWindow, which show them. Each test builds its own book or viewer from
 * help_pages::folder(), so no state carries from one test to the next. The book tests need no
 * window. The window tests drive the viewer, the contents list, the search field, the back button
 * and Escape as a user would, and compare what the list shows with the book's own contents() and
 * search() results.
 */
#include "help/HelpPages.h"
#include "platform/HelpBook.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/HelpWindowViewer.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {
// Keeps the topics' order, so comparing with a list widget checks order as well as titles.
QStringList titles(const QList<HelpBook::Topic>& topics)
{
    QStringList out;
    for (const auto& topic : topics)
        out << topic.title;
    return out;
}
// Used to find a page's row in the contents and to compare the set of reachable pages with
// book.files().
QStringList files(const QList<HelpBook::Topic>& topics)
{
    QStringList out;
    for (const auto& topic : topics)
        out << topic.file;
    return out;
}
// Reads the rows top to bottom, including the single placeholder row shown when a search finds
// nothing.
QStringList listed(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    // The page name is the failure message, so a missing page is named directly; pages beyond this
    // list are not rejected.
    void thePagesAreCompiledIn()
    {
        const HelpBook book(help_pages::folder());
        QVERIFY(book.isAvailable());
        for (const char* topic :
             {"contents.htm", "cuelist_window.htm", "command_syntax.htm", "faders_window.htm",
              "run_console.htm", "submasters_window.htm", "patch_window.htm", "output_monitor.htm",
              "output_devices.htm", "show_files.htm", "printing.htm", "shortcuts.htm", "midi_control.htm",
              "osc_control.htm", "web_remote.htm", "channel_kinds.htm",
              "cue_timing.htm", "stage_plan.htm"})
            QVERIFY2(book.files().contains(topic), topic);
    }

    // Pairs a caller's name with the expected resolve() result: "::/" and any prefix before it are
    // dropped, a missing ".htm" is added, an empty name or "contents" gives the contents page, an
    // anchor after '#' is kept, and an unknown page or a path leading out of the folder gives an
    // empty string.
    void callersNameTopicsInSeveralWays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("cue list window") << "::/cuelist_window.htm"
                                         << "cuelist_window.htm";
        QTest::newRow("with the help file") << "Lanternworks.chm::/command_syntax.htm"
                                            << "command_syntax.htm";
        QTest::newRow("keypad window") << "command_syntax.htm"
                                       << "command_syntax.htm";
        QTest::newRow("without extension") << "printing"
                                           << "printing.htm";
        QTest::newRow("faders window") << ""
                                       << "contents.htm";
        QTest::newRow("contents") << "contents"
                                  << "contents.htm";
        QTest::newRow("with an anchor") << "::/shortcuts.htm#x"
                                        << "shortcuts.htm#x";
        QTest::newRow("no such topic") << "::/nothing.htm"
                                       << "";
        QTest::newRow("outside the folder") << "../help/contents.htm"
                                            << "";
    }
    void callersNameTopicsInSeveralWays()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        // An empty result is how resolve() reports a name it cannot serve.
        QCOMPARE(HelpBook(help_pages::folder()).resolve(name), file);
    }

    // Every link inside the help leads to a page of it (and to an anchor that page has), and every
    // page can be reached from the contents.
    void everyLinkResolves()
    {
        const HelpBook book(help_pages::folder());
        for (const QString& file : book.files()) {
            const QString page = book.html(file);
            // With an empty fallback, an empty result means the page has no title of its own.
            QVERIFY2(!HelpBook::titleOf(page, QString()).isEmpty(), qPrintable(file + " has no title"));
            for (const QString& link : HelpBook::links(page)) {
                // Outside web links are not pages of the book.
                if (link.startsWith("http://") || link.startsWith("https://"))
                    continue;
                // For "shortcuts.htm#x" the target is "shortcuts.htm" and the anchor "x"; a link
                // without '#' gives an empty anchor and no anchor check.
                const QString target = link.section('#', 0, 0);
                // The link must spell out the .htm file, not merely a name that resolve() accepts,
                // such as "printing".
                QVERIFY2(!book.resolve(target).isEmpty() && target.endsWith(".htm"),
                         qPrintable(file + " links to " + link));
                const QString anchor = link.section('#', 1);
                // The target page must carry the anchor as a double-quoted name or id attribute.
                if (!anchor.isEmpty())
                    QVERIFY2(book.html(target).contains(QRegularExpression("(name|id)=\"" + anchor + "\"")),
                             qPrintable(file + " links to a missing anchor " + link));
            }
        }
        // Sorting both lists ignores order but still catches a page missing from the contents, an
        // extra entry or a page listed twice.
        QStringList all = book.files();
        QStringList reached = files(book.contents());
        all.sort();
        reached.sort();
        QCOMPARE(reached, all);
    }

    void searchFindsPagesByTheirWords()
    {
        const HelpBook book(help_pages::folder());
        // The search must find a page that uses the word and leave out one that does not.
        const QStringList crossfader = files(book.search("CROSSFADER"));
        QVERIFY(crossfader.contains("run_console.htm"));
        QVERIFY(!crossfader.contains("output_devices.htm"));
        // Every word must be there; pages with a word in their title come first.
        const QList<HelpBook::Topic> patchFiles = book.search("patch file");
        QVERIFY(!patchFiles.isEmpty());
        QVERIFY(patchFiles.first().title.contains("patch", Qt::CaseInsensitive));
        // A word found on no page gives no hits, and a query of only blanks gives none rather than
        // every page.
        QVERIFY(book.search("xylophone").isEmpty());
        QVERIFY(book.search("  ").isEmpty());
    }

    void theViewerOpensTheTopicAndReusesItsWindow()
    {
        HelpWindowViewer viewer(help_pages::folder());
        // The window is made by the first open(), not by the constructor.
        QVERIFY(!viewer.window());
        QVERIFY(viewer.open("::/cuelist_window.htm"));
        HelpWindow* window = viewer.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->currentTopic(), QString("cuelist_window.htm"));
        QVERIFY(window->browser()->toPlainText().contains("The cue list window"));

        QVERIFY(viewer.open("command_syntax.htm"));
        // A second open() reuses the same window and only changes its topic.
        QCOMPARE(viewer.window(), window);
        QCOMPARE(window->currentTopic(), QString("command_syntax.htm"));
        QVERIFY(window->browser()->toPlainText().contains("1/5@70"));

        QVERIFY(!viewer.open("::/nothing.htm")); // the caller reports it; the window stays as it was
        QCOMPARE(window->currentTopic(), QString("command_syntax.htm"));

        // closeAll() drops the window at once, but hiding it is polled for; the next open() builds
        // a new window, and an empty name opens the contents.
        viewer.closeAll();
        QVERIFY(!viewer.window());
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(viewer.open(QString()));
        QVERIFY(viewer.window() && viewer.window() != window);
        QCOMPARE(viewer.window()->currentTopic(), QString("contents.htm"));
    }

    // Escape closes the help from wherever the keyboard is in it, the search field included.
    void escapeClosesTheHelp_data()
    {
        // Rows name children by object name, so the test relies on HelpWindow giving them these
        // names.
        QTest::addColumn<QString>("focus");
        QTest::newRow("page") << "txtTopic";
        QTest::newRow("search") << "txtSearch";
        QTest::newRow("topics") << "lstTopics";
    }
    void escapeClosesTheHelp()
    {
        QFETCH(QString, focus);
        HelpWindowViewer viewer(help_pages::folder());
        QVERIFY(viewer.open(QString()));
        HelpWindow* window = viewer.window();
        window->activateWindow();
        // The window must be active first, or the focus set next may not take and the Escape key
        // would go elsewhere.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* keys = window->findChild<QWidget*>(focus);
        keys->setFocus();
        QTest::keyClick(keys, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
    }

    void withoutPagesTheViewerSaysSo()
    {
        // A folder that does not exist has no pages: every open() fails, even the empty name, and
        // no window is made.
        HelpWindowViewer viewer("/nonexistent/help");
        QVERIFY(!viewer.open(QString()));
        QVERIFY(!viewer.open("::/cuelist_window.htm"));
        QVERIFY(!viewer.window());
    }

    void contentsListSearchAndLinks()
    {
        const HelpBook book(help_pages::folder());
        // Built directly on a book, without the viewer, so its children can be reached.
        HelpWindow window(book);
        window.showTopic("contents.htm");
        auto* list = window.findChild<QListWidget*>("lstTopics");
        // The list starts as the contents, in order, with the contents page selected.
        QCOMPARE(listed(list), titles(book.contents()));
        QVERIFY(list->currentItem());
        QCOMPARE(list->currentItem()->text(), QString("Lanternworks Help"));

        // A topic picked in the list is shown, and the browser goes back to where it was.
        const int printing = int(files(book.contents()).indexOf("printing.htm"));
        // Clicking the centre of the item's rectangle on the viewport, where a real click lands,
        // must show that page.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(printing)).center());
        QCOMPARE(window.currentTopic(), QString("printing.htm"));
        window.findChild<QPushButton*>("cmdBack")->click();
        QCOMPARE(window.currentTopic(), QString("contents.htm"));

        // Following a link inside a page.
        window.browser()->setSource(QUrl("patch_window.htm"));
        // Setting the browser's source, as following a link does, must update currentTopic too.
        QCOMPARE(window.currentTopic(), QString("patch_window.htm"));
        QVERIFY(window.browser()->toPlainText().contains("The patch window"));

        auto* search = window.findChild<QLineEdit*>("txtSearch");
        // Typing replaces the contents in the list with the search hits, in the book's order.
        search->setText("blackout");
        QCOMPARE(listed(list), titles(book.search("blackout")));
        search->setText("xylophone");
        // With no hits the list shows one placeholder row rather than nothing.
        QCOMPARE(listed(list), QStringList{"No topic has these words"});
        search->clear();
        QCOMPARE(listed(list), titles(book.contents()));
    }
};

// Creates the application object that the window tests need.
QTEST_MAIN(TestHelp)
#include "test_help.moc"
