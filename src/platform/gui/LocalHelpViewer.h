#pragma once

#include "platform/HelpViewer.h"

// Opens the help file beside the program or in the working folder with the desktop's viewer.
class LocalHelpViewer : public HelpViewer {
public:
    bool open(const QString& topic) override;
    void closeAll() override;
};
