#include "engine/LocaleDateText.h"

namespace {

// The locale's long time pattern without its time-zone field ("h:mm:ss AP t" -> "h:mm:ss AP"),
// leaving quoted literal text alone.
QString timePatternWithoutZone(const QLocale& locale)
{
    const QString pattern = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out.append(c);
    }
    return out.simplified();
}

} // namespace

QString localeDateTimeText(const QDateTime& when, const QLocale& locale)
{
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(when.time(), timePatternWithoutZone(locale));
}
