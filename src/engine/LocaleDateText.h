#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The date and time stamped into saved files: the locale's short date, one blank, and the
// locale's time with seconds (its long time form without the time zone).
QString localeDateTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());
