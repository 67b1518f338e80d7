#pragma once

#include "remote/IgnoredMessageLog.h"
#include "remote/OscControl.h"
#include "support/ManualClock.h"

#include <QStringList>

// An OscControl for a console of the given size, its log lines kept in `lines`.
struct OscControlRig {
    OscControlRig(int channels, int submasters)
    {
        control.setChannelCount(channels);
        control.setSubmasterCount(submasters);
    }

    ManualClock clock;
    QStringList lines;
    IgnoredMessageLog log{clock, [this](const QString& line) { lines << line; }};
    OscControl control{log, clock};
};
