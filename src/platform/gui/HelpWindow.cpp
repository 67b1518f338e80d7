#include "platform/gui/HelpWindow.h"

#include "platform/HelpBook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kFileRole = Qt::UserRole;

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

HelpWindow::HelpWindow(const HelpBook& book, QWidget* parent) : QWidget(parent, Qt::Window), book_(book)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Lanternworks Help"));

    auto* side = new QWidget(this);
    search_ = new QLineEdit(side);
    search_->setObjectName(QStringLiteral("txtSearch"));
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    topics_ = new QListWidget(side);
    topics_->setObjectName(QStringLiteral("lstTopics"));
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(search_);
    sideLayout->addWidget(topics_);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtTopic"));
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({book_.folder()});

    auto* back = button(QStringLiteral("Back"), "cmdBack", this);
    auto* forward = button(QStringLiteral("Forward"), "cmdForward", this);
    auto* contents = button(QStringLiteral("Contents"), "cmdContents", this);
    back->setEnabled(false);
    forward->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();

    auto* splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);
    resize(800, 600);

    // Escape closes the help, as it closes a dialog, wherever the keyboard is in it.
    auto* closeKey = new QAction(this);
    closeKey->setObjectName(QStringLiteral("actCloseHelp"));
    closeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    closeKey->setShortcutContext(Qt::WindowShortcut);
    addAction(closeKey);
    connect(closeKey, &QAction::triggered, this, &QWidget::close);

    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(contents, &QPushButton::clicked, this, [this] {
        search_->clear();
        showTopic(QString::fromLatin1(HelpBook::kContentsFile));
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& words) {
        if (words.trimmed().isEmpty())
            showContentsList();
        else
            showSearchResults(words);
    });
    connect(topics_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showTopic(item->data(kFileRole).toString()); });
    connect(topics_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showTopic(item->data(kFileRole).toString()); });
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::markTopic);

    showContentsList();
}

void HelpWindow::showTopic(const QString& file)
{
    const QUrl target = book_.url(file);
    if (browser_->source().adjusted(QUrl::RemoveFragment) == target.adjusted(QUrl::RemoveFragment))
        browser_->scrollToAnchor(target.fragment());
    else
        browser_->setSource(target);
}

QString HelpWindow::currentTopic() const
{
    return browser_->source().adjusted(QUrl::RemoveFragment).fileName();
}

void HelpWindow::showContentsList()
{
    topics_->clear();
    for (const HelpBook::Topic& topic : book_.contents()) {
        auto* item = new QListWidgetItem(topic.title, topics_);
        item->setData(kFileRole, topic.file);
    }
    markTopic(browser_->source());
}

void HelpWindow::showSearchResults(const QString& words)
{
    topics_->clear();
    const QList<HelpBook::Topic> found = book_.search(words);
    for (const HelpBook::Topic& topic : found) {
        auto* item = new QListWidgetItem(topic.title, topics_);
        item->setData(kFileRole, topic.file);
    }
    if (found.isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("No topic has these words"), topics_);
        none->setFlags(Qt::NoItemFlags);
    }
}

// The signal that a page was shown comes before the browser reports it as its source: the page is
// named by the address it was shown at.
void HelpWindow::markTopic(const QUrl& shown)
{
    const QString current = shown.adjusted(QUrl::RemoveFragment).fileName();
    for (int i = 0; i < topics_->count(); ++i) {
        QListWidgetItem* item = topics_->item(i);
        if (item->data(kFileRole).toString() == current) {
            topics_->setCurrentItem(item);
            return;
        }
    }
    topics_->setCurrentItem(nullptr);
}
