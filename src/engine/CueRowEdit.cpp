#include "engine/CueRowEdit.h"

#include <utility>

CueRowEdit::CueRowEdit(CueTable& table, QString text, CueTable::RowChange change)
    : table_(table), text_(std::move(text)), change_(std::move(change))
{
}

// The cells' texts are mostly the table's own shared level texts: what a row costs here is its
// list of cells, plus the texts of its own (number, fade time, title) when they are not shared.
std::size_t CueRowEdit::bytes() const
{
    std::size_t total = sizeof(*this);
    for (const CueTable::Row* row : {&change_.oldRow, &change_.newRow}) {
        total += row->cells.capacity() * sizeof(QString);
        for (std::size_t c = 0; c < std::min<std::size_t>(3, row->cells.size()); ++c)
            total += std::size_t(row->cells[c].capacity()) * sizeof(QChar);
    }
    return total;
}
