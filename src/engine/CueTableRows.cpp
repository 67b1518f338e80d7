#include "engine/CueTable.h"

#include "engine/Values.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

// The rows and their order: cue numbers as sort keys, the binary search a record inserts by, and
// the stable sort that a table found out of order (or a load) falls back to.

double CueTable::keyOf(int row) const
{
    return values::numericValue(rows_[std::size_t(row)].cells[0]);
}

void CueTable::checkOrderAround(int row)
{
    if (!inOrder_)
        return;
    const double key = keyOf(row);
    inOrder_ = (row <= 1 || keyOf(row - 1) <= key) && (row >= rowCount() || key <= keyOf(row + 1));
}

bool CueTable::isInOrder() const
{
    double last = -std::numeric_limits<double>::infinity();
    for (int r = 1; r <= rowCount(); ++r) {
        const double key = keyOf(r);
        if (key < last)
            return false;
        last = key;
    }
    return true;
}

int CueTable::firstRowFrom(double key) const
{
    int low = 1, high = rowCount() + 1; // the answer lies in [low, high]
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (keyOf(middle) < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CueTable::insertRow(int position, std::vector<QString> cells)
{
    position = std::clamp(position, 1, rowCount() + 1);
    emit rowAboutToBeInserted(position);
    rows_.insert(rows_.begin() + position, Row{fitted(std::move(cells)), false});
    checkOrderAround(position);
    emit rowInserted(position);
    if (currentRow_ >= position)
        setCurrentCell(currentRow_ + 1, currentColumn_);
}

void CueTable::removeRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    if (rowCount() == 1) {
        // The table always holds one row: the last cue leaves an empty row behind.
        setMarked(row, false);
        setRowCells(row, {});
        return;
    }
    emit rowAboutToBeRemoved(row);
    rows_.erase(rows_.begin() + row);
    emit rowRemoved(row);
    if (currentRow_ > row || currentRow_ > rowCount())
        setCurrentCell(std::max(1, currentRow_ - 1), currentColumn_);
}

void CueTable::sort() { sortRows(); }

QList<int> CueTable::sortRows()
{
    const int count = rowCount();
    std::vector<double> keys(std::size_t(count) + 1);
    for (int r = 1; r <= count; ++r)
        keys[std::size_t(r)] = values::numericValue(rows_[std::size_t(r)].cells[0]);
    std::vector<int> order(std::size_t(count) + 1); // order[new row] = old row
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin() + 1, order.end(),
                     [&keys](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    if (std::is_sorted(order.begin(), order.end())) {
        inOrder_ = true;
        return {};
    }

    emit aboutToReorder();
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    QList<int> newRowOfOldRow(qsizetype(rows_.size()));
    for (int newRow = 0; newRow <= count; ++newRow) {
        const int oldRow = order[std::size_t(newRow)];
        sorted.push_back(std::move(rows_[std::size_t(oldRow)]));
        newRowOfOldRow[oldRow] = newRow;
    }
    rows_ = std::move(sorted);
    inOrder_ = true;
    currentRow_ = newRowOfOldRow[std::clamp(currentRow_, 0, count)];
    emit reordered(newRowOfOldRow);
    emit currentCellChanged(currentRow_, currentColumn_);
    return newRowOfOldRow;
}

void CueTable::replaceRows(std::vector<Row> rows)
{
    emit aboutToReset();
    rows_.resize(1);
    rows_.reserve(rows.size() + 1);
    for (Row& row : rows)
        rows_.push_back(Row{fitted(std::move(row.cells)), row.marked});
    if (rows_.size() == 1)
        rows_.push_back(Row{fitted({}), false});
    inOrder_ = isInOrder();
    currentRow_ = 1;
    currentColumn_ = 0;
    emit resetDone();
    emit currentCellChanged(currentRow_, currentColumn_);
}
