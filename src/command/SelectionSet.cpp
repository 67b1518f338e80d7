#include "command/SelectionSet.h"

SelectionSet::SelectionSet(int highestNumber)
    : highestNumber_(highestNumber), byNumber_(std::size_t(highestNumber) + 1, kNone)
{
}

int SelectionSet::plainNumber(QStringView key) const
{
    if (key.isEmpty() || key.size() > 9 || (key.size() > 1 && key.front() == u'0'))
        return -1;
    int number = 0;
    for (const QChar c : key) {
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number <= highestNumber_ ? number : -1;
}

void SelectionSet::add(const QString& key, int number)
{
    if (const int plain = plainNumber(key); plain >= 0) {
        addNumber(plain); // the number of a plain key is the key's own
        return;
    }
    if (byText_.contains(key))
        return;
    byText_.insert(key, entries_.size());
    append(number);
}

void SelectionSet::addNumber(int number)
{
    std::size_t& slot = byNumber_[std::size_t(number)];
    if (slot != kNone)
        return;
    slot = entries_.size();
    append(number);
}

void SelectionSet::remove(const QString& key)
{
    if (const int plain = plainNumber(key); plain >= 0) {
        removeNumber(plain);
        return;
    }
    const auto found = byText_.constFind(key);
    if (found == byText_.constEnd())
        return;
    const std::size_t entry = found.value();
    // By key: erasing through the iterator would walk on to the next entry of a sparse table.
    byText_.remove(key);
    removeEntry(entry);
}

void SelectionSet::removeNumber(int number)
{
    std::size_t& slot = byNumber_[std::size_t(number)];
    if (slot == kNone)
        return;
    const std::size_t entry = slot;
    slot = kNone;
    removeEntry(entry);
}

void SelectionSet::append(int number)
{
    entries_.push_back({number, false});
    ++live_;
}

void SelectionSet::removeEntry(std::size_t entry)
{
    entries_[entry].removed = true;
    --live_;
    // A command that keeps adding and removing the same channels does not grow without end.
    if (entries_.size() > 64 && entries_.size() > 4 * live_)
        compact();
}

void SelectionSet::compact()
{
    std::vector<std::size_t> newPlace(entries_.size(), kNone);
    std::vector<Entry> kept;
    kept.reserve(live_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed)
            continue;
        newPlace[i] = kept.size();
        kept.push_back(entries_[i]);
    }
    for (std::size_t& slot : byNumber_)
        if (slot != kNone)
            slot = newPlace[slot];
    for (auto it = byText_.begin(); it != byText_.end(); ++it)
        it.value() = newPlace[it.value()];
    entries_ = std::move(kept);
}

std::vector<int> SelectionSet::numbers() const
{
    std::vector<int> out;
    out.reserve(live_);
    for (const Entry& entry : entries_)
        if (!entry.removed)
            out.push_back(entry.number);
    return out;
}
