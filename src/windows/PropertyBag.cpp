#include "windows/PropertyBag.h"

#include <algorithm>

QVariant PropertyBag::read(const QString& name) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; });
    return it == entries_.end() ? QVariant() : it->second;
}

bool PropertyBag::contains(const QString& name) const { return read(name).isValid(); }

void PropertyBag::write(const QString& name, const QVariant& value)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; });
    if (it != entries_.end())
        it->second = value;
    else
        entries_.emplace_back(name, value);
}
