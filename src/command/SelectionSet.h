#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

// The channels one command names, in the order they were named. Each entry is found by its key:
// the number as typed ("05") for a single number, the plain digits ("5") for a number a range or
// an Except reaches. A key already present is not added again; removing a key that is not there
// does nothing, so "05-5" keeps channel 5.
//
// Keys that are the plain digits of a number up to `highestNumber` (most keys, and all that ranges
// make) are kept in a table by number, so a range over a whole universe costs no text at all.
class SelectionSet {
public:
    explicit SelectionSet(int highestNumber);

    void add(const QString& key, int number);
    void remove(const QString& key);
    // The same for the key that is the plain digits of number (0..highestNumber).
    void addNumber(int number);
    void removeNumber(int number);

    bool isEmpty() const { return live_ == 0; }
    // The numbers of the entries still present, in the order they were added.
    std::vector<int> numbers() const;

private:
    static constexpr std::size_t kNone = std::size_t(-1);
    // The number whose plain digits the key is, or -1.
    int plainNumber(QStringView key) const;
    void append(int number);
    void removeEntry(std::size_t entry);
    void compact();

    struct Entry {
        int number;
        bool removed;
    };
    int highestNumber_;
    std::vector<Entry> entries_;
    std::vector<std::size_t> byNumber_;  // entry of the key "n", or kNone
    QHash<QString, std::size_t> byText_; // entries of every other key
    std::size_t live_ = 0;
};
