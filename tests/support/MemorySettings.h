#pragma once

#include "platform/SettingsStore.h"

#include <QMap>
#include <QStringList>

// Settings kept in memory; records the order in which keys were written.
class MemorySettings : public SettingsStore {
public:
    QString read(const QString& key, const QString& defaultValue) const override
    {
        return values.value(key, defaultValue);
    }
    void write(const QString& key, const QString& value) override
    {
        values[key] = value;
        writeOrder << key;
    }
    QMap<QString, QString> values;
    QStringList writeOrder;
};
