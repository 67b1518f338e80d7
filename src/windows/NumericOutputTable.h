#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The output monitor's numeric layout as lines of text placed at character columns (counted from
// 1): a heading of the last digits 0..9, a rule of hyphens, then one row per ten slots, row r
// listing slots 10r..10r+9 under their last digit with a bold "10r:" marker (row 0 starts at
// slot 1). As many rows as the window's height gives room for, at most 52 (slots up to 512).
class NumericOutputTable {
public:
    struct Cell {
        int column;
        QString text;
        bool bold = false;
        bool operator==(const Cell&) const = default;
    };
    using Line = std::vector<Cell>;

    static constexpr int kMaxRows = 51;
    // Character cells up to the end of the last column (" 255 " from column 80) and one more.
    static constexpr int kWidthInCells = 85;

    // The last row index for a window height in twips: (height - 500) / 200 rounded down, at most
    // 51; below 0 the table has no rows.
    static int lastRow(int windowHeightTwips);

    // `markOf(slot)`, when given, is a one-letter mark of what the slot drives (its channel's kind),
    // shown in place of the blank after the slot's number; "" shows the blank.
    NumericOutputTable(int windowHeightTwips, const std::array<std::uint8_t, 513>& dmxOut, bool dmxValues,
                       const std::function<QString(int slot)>& markOf = {});

    const std::vector<Line>& lines() const { return lines_; }
    // One line as plain text, each cell at its column, blanks between.
    static QString lineText(const Line& line);
    QStringList textLines() const;

private:
    std::vector<Line> lines_;
};
