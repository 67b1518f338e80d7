#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

// The saved properties of a control, by name, in the order they were written. A control reads
// what it finds (with its own defaults for what is absent) and writes only what differs.
class PropertyBag {
public:
    // The stored value, or an invalid QVariant when the name is absent.
    QVariant read(const QString& name) const;
    bool contains(const QString& name) const;
    // Stores a value; a name written again keeps its first place.
    void write(const QString& name, const QVariant& value);
    const std::vector<std::pair<QString, QVariant>>& entries() const { return entries_; }

private:
    std::vector<std::pair<QString, QVariant>> entries_;
};
