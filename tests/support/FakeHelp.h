#pragma once

#include "platform/HelpViewer.h"

#include <QStringList>

class FakeHelp : public HelpViewer {
public:
    bool open(const QString& topic) override
    {
        opened << topic;
        return available;
    }
    void closeAll() override { ++closeAllCalls; }
    bool available = false;
    QStringList opened;
    int closeAllCalls = 0;
};
