#pragma once

#include <QString>

// The help file viewer. Topics are given as "::/topic.htm"; an empty topic opens the contents.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // False when the help file cannot be opened.
    virtual bool open(const QString& topic) = 0;
    virtual void closeAll() = 0;
};

inline constexpr const char* kHelpFile = "Lanternworks.chm";
