#pragma once

#include "patch/PatchRow.h"

#include <QAbstractTableModel>
#include <vector>

// The editable patch listing: a heading row ("DMX Channel", "Fader Number") and rows 1..N of texts,
// normally one per DMX channel. It is the model the patch window's grid shows: model row r is
// listing row r + 1, and the headings are the grid's column headers.
class PatchListing : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kDefaultRows = 512;

    // Starts as the default one-to-one listing.
    explicit PatchListing(QObject* parent = nullptr);

    // Number of rows below the headings.
    int rows() const { return int(rows_.size()); }
    // Row 1..rows().
    const PatchRow& row(int listingRow) const { return rows_[std::size_t(listingRow - 1)]; }
    const std::vector<PatchRow>& allRows() const { return rows_; }
    QString heading(int column) const { return headings_[column == 0 ? 0 : 1]; }

    // The default listing: the headings and rows "1","1" .. "512","512".
    void labelPatchGrid();
    // Writes the two headings.
    void labelColumns();
    // Replaces every row at once, headings included.
    void replaceRows(std::vector<PatchRow> rows);
    // The fader number text of one row.
    void setFaderText(int listingRow, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<PatchRow> rows_;
    QString headings_[2];
};
