#include "remote/IgnoredMessageLog.h"

#include "platform/Clock.h"

#include <utility>

IgnoredMessageLog::IgnoredMessageLog(const Clock& clock, Writer writer)
    : clock_(clock), writer_(std::move(writer))
{
}

void IgnoredMessageLog::ignored(const QString& why, int count)
{
    const std::int64_t now = clock_.nowMs();
    if (wroteLine_ && now - lastLineMs_ < 1000) {
        unreported_ += count;
        return;
    }
    QString line = QStringLiteral("Show control: ignored ") + why;
    if (unreported_ > 0)
        line += QStringLiteral(" (and %1 more since the last line)").arg(unreported_);
    unreported_ = count - 1;
    wroteLine_ = true;
    lastLineMs_ = now;
    if (writer_)
        writer_(line);
}
