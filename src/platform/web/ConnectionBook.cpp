#include "platform/web/ConnectionBook.h"

#include <tuple>

int ConnectionBook::countOf(const QString& address) const
{
    const auto found = perAddress_.find(address);
    return found == perAddress_.end() ? 0 : found->second;
}

ConnectionBook::Verdict ConnectionBook::consider(const QString& address) const
{
    Verdict verdict;
    if (countOf(address) >= mostPerAddress_)
        return verdict;
    verdict.take = true;
    if (count() < most_)
        return verdict;
    // Most connections from its address first, then oldest.
    const Entry* best = nullptr;
    for (const auto& [id, entry] : entries_) {
        if (entry.protectedPlace)
            continue;
        const auto key = [this](const Entry& e) { return std::make_tuple(countOf(e.address), ~e.order); };
        if (!best || key(entry) > key(*best)) {
            best = &entry;
            verdict.evict = id;
        }
    }
    verdict.take = verdict.evict.has_value();
    return verdict;
}

void ConnectionBook::add(int id, const QString& address)
{
    if (entries_.count(id))
        return;
    entries_[id] = Entry{address, nextOrder_++, false};
    ++perAddress_[address];
}

void ConnectionBook::remove(int id)
{
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    if (--perAddress_[found->second.address] <= 0)
        perAddress_.erase(found->second.address);
    entries_.erase(found);
}

void ConnectionBook::protect(int id, bool on)
{
    const auto found = entries_.find(id);
    if (found != entries_.end())
        found->second.protectedPlace = on;
}
