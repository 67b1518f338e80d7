#pragma once

#include <QString>
#include <QtGlobal>

// The memory a show or patch file's contents may take once read, so that a hostile file (millions of
// empty fields, each a cell of the cue table) is refused rather than taking the machine's memory.
// A load may take at most eight times the file's size plus 64 MB: the file's own bytes are one of
// those eight, and the rest of the program keeps part of the 64 MB. Files the console writes take
// far less (every field of theirs is quoted: at least three bytes for each cell's 24).
class ReadBudget {
public:
    static constexpr qint64 kPerFileByte = 7;
    static constexpr qint64 kAllowance = 32LL * 1024 * 1024;
    // What a kept text costs beyond its place in a row: its characters and their block.
    static qint64 textCost(const QString& text) { return text.isEmpty() ? 0 : 32 + 2 * text.size(); }

    explicit ReadBudget(qint64 fileBytes) : left_(kPerFileByte * fileBytes + kAllowance) {}

    // Takes `bytes` of the budget; false once the contents would pass it.
    bool take(qint64 bytes)
    {
        left_ -= bytes;
        return left_ >= 0;
    }

private:
    qint64 left_;
};
