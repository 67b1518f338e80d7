#pragma once

#include <QAbstractTableModel>
#include <QModelIndexList>

class CueTable;

// The cue table as a Qt table model, so that the cue list grid is a view of the console's table
// and never a copy. Model row r is cue-table row r + 1; the heading row is the horizontal header.
// Column 0 (the cue number) is not editable here; the other cells take any text.
class CueTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // True on the cue-number cell of a cue that was loaded into a scene (shown light cyan).
    static constexpr int CueMarkedRole = Qt::UserRole + 1;

    explicit CueTableModel(CueTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    CueTable& table() const { return table_; }

private:
    bool holds(const QModelIndex& index) const;
    void beforeReorder();
    void afterReorder(const QList<int>& newRowOfOldRow);

    CueTable& table_;
    QModelIndexList persistentBeforeReorder_;
};
