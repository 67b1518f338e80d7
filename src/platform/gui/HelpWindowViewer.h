#pragma once

#include "platform/HelpBook.h"
#include "platform/HelpViewer.h"
#include "platform/gui/HelpWindow.h"

#include <QPointer>

// The console's own help: one help window over the help pages, opened on the topic a caller names
// and reused while it is open.
class HelpWindowViewer : public HelpViewer {
public:
    // The folder of the help pages (the program's are the resources under ":/help").
    explicit HelpWindowViewer(const QString& folder);
    ~HelpWindowViewer() override;

    // False when the book has no such topic (or no pages at all).
    bool open(const QString& topic) override;
    void closeAll() override;

    // The help window while it is open, else nullptr.
    HelpWindow* window() const { return window_; }

private:
    HelpBook book_;
    QPointer<HelpWindow> window_;
};
