#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The console's help: HTML pages in one folder (the program's resources under ":/help"). The
// contents page lists the topics in reading order; every page has a title and can be searched.
class HelpBook {
public:
    struct Topic {
        QString file;  // "cuelist_window.htm"
        QString title; // the page's <title>
    };

    static constexpr const char* kContentsFile = "contents.htm";

    explicit HelpBook(QString folder);

    const QString& folder() const { return folder_; }
    // True when the folder holds a contents page.
    bool isAvailable() const;

    // The page a caller names: "::/cuelist_window.htm", "Lanternworks.chm::/cuelist_window.htm",
    // "cuelist_window.htm" or "cuelist_window" (an anchor after "#" is kept); an empty name or
    // "contents" means the contents page. Empty when the book has no such page.
    QString resolve(const QString& name) const;
    // The full path of a page ("<folder>/<file>", anchor removed).
    QString path(const QString& file) const;
    // The address a browser shows a page at (a "qrc:" address for the program's resources), with
    // the page's anchor.
    QUrl url(const QString& file) const;

    // The contents page first, then the topics it links to, in its order.
    const QList<Topic>& contents() const { return contents_; }
    // Every page of the folder.
    QStringList files() const;
    // The text of a page; empty when it cannot be read.
    QString html(const QString& file) const;
    // The pages whose text holds every word typed (any case), those with a word in the title first.
    QList<Topic> search(const QString& words) const;

    // The link targets (href values) of a page, as written.
    static QStringList links(const QString& html);
    // The page's title, or its file name when it has none.
    static QString titleOf(const QString& html, const QString& file);
    // The text a reader sees: tags removed, entities decoded, blanks collapsed.
    static QString plainText(const QString& html);

private:
    void readContents();

    QString folder_;
    QList<Topic> contents_;
};
