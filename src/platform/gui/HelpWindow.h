#pragma once

#include <QWidget>

class HelpBook;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QUrl;

// The help window: the topics on the left (the contents, or the pages a search finds), the page on
// the right with its links, and Back, Forward and Contents buttons.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const HelpBook& book, QWidget* parent = nullptr);

    // Shows a page of the book ("cuelist_window.htm", with an optional "#anchor").
    void showTopic(const QString& file);
    // The page shown now, as a file of the book.
    QString currentTopic() const;

    QTextBrowser* browser() const { return browser_; }

private:
    void showContentsList();
    void showSearchResults(const QString& words);
    void markTopic(const QUrl& shown);

    const HelpBook& book_;
    QLineEdit* search_;
    QListWidget* topics_;
    QTextBrowser* browser_;
};
