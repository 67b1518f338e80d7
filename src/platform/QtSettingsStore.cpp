#include "platform/QtSettingsStore.h"

namespace {
const QString kGroup = QStringLiteral("Startup");
}

QtSettingsStore::QtSettingsStore() : settings_(QStringLiteral("Lanternworks"), QStringLiteral("Lanternworks")) {}

QString QtSettingsStore::read(const QString& key, const QString& defaultValue) const
{
    return settings_.value(kGroup + u'/' + key, defaultValue).toString();
}

void QtSettingsStore::write(const QString& key, const QString& value)
{
    settings_.setValue(kGroup + u'/' + key, value);
}

void QtSettingsStore::sync() { settings_.sync(); }
