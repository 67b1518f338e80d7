#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

// The server's connection places: at most `most` connections, at most `mostPerAddress` from one
// address. When every place is taken, a newcomer takes the place of a connection that is not an
// admitted device's: from the address that holds the most, its oldest. So a device the operator
// uses keeps its place while somebody else holds all the rest, and a page can still be loaded.
class ConnectionBook {
public:
    ConnectionBook(int most, int mostPerAddress) : most_(most), mostPerAddress_(mostPerAddress) {}

    struct Verdict {
        bool take = false;
        std::optional<int> evict; // the connection to end first
    };
    Verdict consider(const QString& address) const;

    void add(int id, const QString& address);
    void remove(int id);
    // An admitted device's connection is never ended for a newcomer.
    void protect(int id, bool on);

    int count() const { return int(entries_.size()); }

private:
    struct Entry {
        QString address;
        std::uint64_t order = 0;
        bool protectedPlace = false;
    };
    int countOf(const QString& address) const;

    int most_;
    int mostPerAddress_;
    std::map<int, Entry> entries_;
    std::map<QString, int> perAddress_;
    std::uint64_t nextOrder_ = 0;
};
