#pragma once

#include <QString>

// The help viewer. A topic is a page of the help, given as "::/topic.htm" or "topic.htm"; an empty
// topic (or "contents") opens the contents.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // False when the help cannot be shown (no such topic, or no help at all).
    virtual bool open(const QString& topic) = 0;
    virtual void closeAll() = 0;
};

inline constexpr const char* kHelpFile = "Lanternworks.chm";
