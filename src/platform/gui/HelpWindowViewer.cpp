#include "platform/gui/HelpWindowViewer.h"

#include "platform/gui/HelpWindow.h"

HelpWindowViewer::HelpWindowViewer(const QString& folder) : book_(folder) {}

HelpWindowViewer::~HelpWindowViewer()
{
    delete window_.data();
}

bool HelpWindowViewer::open(const QString& topic)
{
    const QString file = book_.resolve(topic);
    if (file.isEmpty())
        return false;
    if (!window_) {
        window_ = new HelpWindow(book_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
    }
    window_->showTopic(file);
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

void HelpWindowViewer::closeAll()
{
    if (!window_)
        return;
    window_->close();
    window_ = nullptr; // deleted once the close is done; the next open builds a new window
}
