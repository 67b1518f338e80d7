#include "platform/gui/FixedColumnTableView.h"

#include <QHeaderView>
#include <QScrollBar>

FixedColumnTableView::FixedColumnTableView(QWidget* parent) : QTableView(parent), fixed_(new QTableView(this))
{
    for (QTableView* view : {static_cast<QTableView*>(this), fixed_}) {
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->setFrameShape(QFrame::NoFrame);
    fixed_->verticalHeader()->hide();
    fixed_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->stackUnder(fixed_);

    // One vertical position for both, whichever of them was scrolled.
    connect(fixed_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == 0) {
            fixed_->setColumnWidth(0, size);
            placeFixedColumn();
        }
    });

    connect(fixed_, &QAbstractItemView::pressed, this, &QAbstractItemView::pressed);
    connect(fixed_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(fixed_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
}

void FixedColumnTableView::setModel(QAbstractItemModel* model)
{
    for (const QMetaObject::Connection& connection : modelConnections_)
        disconnect(connection);
    modelConnections_.clear();

    QTableView::setModel(model);
    fixed_->setModel(model);
    fixed_->setSelectionModel(selectionModel());
    if (model) {
        // A reset or new columns show every column again in the fixed view.
        modelConnections_ << connect(model, &QAbstractItemModel::modelReset, this,
                                     &FixedColumnTableView::showOnlyFirstColumn);
        modelConnections_ << connect(model, &QAbstractItemModel::columnsInserted, this,
                                     &FixedColumnTableView::showOnlyFirstColumn);
    }
    showOnlyFirstColumn();
}

void FixedColumnTableView::setUniformRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(pixels);
    fixed_->verticalHeader()->setDefaultSectionSize(pixels);
}

void FixedColumnTableView::showOnlyFirstColumn()
{
    const QAbstractItemModel* shown = model();
    if (!shown)
        return;
    const int columns = shown->columnCount();
    for (int column = 1; column < columns; ++column)
        if (!fixed_->isColumnHidden(column))
            fixed_->setColumnHidden(column, true);
    fixed_->setColumnHidden(0, false);
    fixed_->setColumnWidth(0, columnWidth(0));
    placeFixedColumn();
}

// Cells scrolled to must not end up under the fixed column; column 0 itself only scrolls up and down.
void FixedColumnTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    if (index.column() == 0) {
        const int sideways = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    QTableView::scrollTo(index, hint);
    const int covered = columnWidth(0) - visualRect(index).left();
    if (covered > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
}

void FixedColumnTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFixedColumn();
}

void FixedColumnTableView::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedColumn();
}

void FixedColumnTableView::placeFixedColumn()
{
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    fixed_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    fixed_->setGeometry(left, frameWidth(), columnWidth(0), viewport()->height() + horizontalHeader()->height());
}
