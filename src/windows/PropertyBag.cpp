#include "windows/PropertyBag.h"

#include <algorithm>

namespace {

template <typename Entries> auto findEntry(Entries& entries, const QString& name)
{
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; });
}

} // namespace

QVariant PropertyBag::read(const QString& name) const
{
    const auto it = findEntry(entries_, name);
    return it == entries_.end() ? QVariant() : it->second;
}

bool PropertyBag::contains(const QString& name) const { return read(name).isValid(); }

void PropertyBag::write(const QString& name, const QVariant& value)
{
    const auto it = findEntry(entries_, name);
    if (it != entries_.end())
        it->second = value;
    else
        entries_.emplace_back(name, value);
}
