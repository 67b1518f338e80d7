#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

// QSettings under organization and application "Lanternworks", group "Startup"
// ($XDG_CONFIG_HOME/Lanternworks/Lanternworks.conf on Linux).
class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    QString read(const QString& key, const QString& defaultValue) const override;
    void write(const QString& key, const QString& value) override;
    void sync();

private:
    mutable QSettings settings_;
};
