#pragma once

#include <QList>
#include <QMetaObject>
#include <QTableView>

// A table view whose first column stays in place while the other columns scroll sideways, as a
// grid with a fixed first column does. A second view over the same model and selection shows
// column 0 on top of the first; its clicks, presses and double clicks are reported as this
// view's own, so users see one grid. Both views scroll by pixel and share one row height, set
// with setUniformRowHeight. Neither selects nor edits in place unless the user of the grid says so.
class FixedColumnTableView : public QTableView {
    Q_OBJECT
public:
    explicit FixedColumnTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Every row gets this height in pixels; the rows are never sized to their contents.
    void setUniformRowHeight(int pixels);
    // The view that shows column 0.
    QTableView* fixedColumnView() const { return fixed_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void showOnlyFirstColumn();
    void placeFixedColumn();

    QTableView* fixed_;
    QList<QMetaObject::Connection> modelConnections_;
};
