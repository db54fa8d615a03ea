/*
 * Presents a dataset as a read-only table: the model reads each cell's display text from the
 * dataset on demand, and the view keeps its single row selection on the dataset's current record.
 * The model follows the dataset's row signals with the matching model notifications. While each
 * notification is under way, view row numbers are mapped onto the dataset's new numbering.
 * Clicking a row moves the dataset there, and followCursor puts the selection back on whatever row
 * the dataset reports.
 */
#include "ui/DBGrid.h"
#include "ui/Guard.h"

#include <QHeaderView>

DBGridModel::DBGridModel(eng::Dataset *ds, const QList<DBColumna> &cols, QObject *parent)
    : QAbstractTableModel(parent), ds_(ds), cols_(cols)
{
    rows_ = ds->isActive() ? ds->recordCount() : 0;
    auto changedRow = [this](int row) {
        // Rows the views do not know of are dropped, such as recNo -1 when there is no current
        // record.
        if (row >= 0 && row < rows_)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    };
    // A whole re-read resets the model; a written or deleted row changes only its own row.
    connect(ds, &eng::Dataset::dataReset, this, [this] {
        beginResetModel();
        rows_ = ds_ && ds_->isActive() ? ds_->recordCount() : 0;
        endResetModel();
    });
    connect(ds, &eng::Dataset::rowInserted, this, [this](int row) {
        cambio_ = Cambio::Alta;
        desde_ = row;
        beginInsertRows(QModelIndex(), row, row);
        ++rows_;
        // The mapping is needed only while beginInsertRows runs, when the views still number rows
        // as before. By endInsertRows rows_ already counts the new row.
        cambio_ = Cambio::Ninguno;
        endInsertRows();
    });
    connect(ds, &eng::Dataset::rowRemoved, this, [this](int row) {
        cambio_ = Cambio::Baja;
        desde_ = row;
        beginRemoveRows(QModelIndex(), row, row);
        --rows_;
        cambio_ = Cambio::Ninguno;
        endRemoveRows();
    });
    connect(ds, &eng::Dataset::rowMoved, this, [this, changedRow](int from, int to) {
        cambio_ = Cambio::Traslado;
        desde_ = from;
        hasta_ = to;
        // Qt takes the destination in the old numbering, as the row to insert before. Moving row 2
        // down to 5 passes 6; moving 5 up to 2 passes 2.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        cambio_ = Cambio::Ninguno;
        endMoveRows();
        // The moved record may also have new contents, so it is repainted at its new place.
        changedRow(to);
    });
    connect(ds, &eng::Dataset::rowChanged, this, changedRow);
    auto currentRow = [this, changedRow] {
        if (ds_)
            changedRow(ds_->recNo());
    };
    connect(ds, &eng::Dataset::recordChanged, this, currentRow);
    connect(ds, &eng::Dataset::fieldChanged, this, currentRow);
}

int DBGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() || !ds_ ? 0 : rows_; }

int DBGridModel::filaDelDataset(int row) const
{
    switch (cambio_) {
    case Cambio::Alta:   // the new row is not shown yet
        // Insertion at 3: view row 3 (still the old row 3) is dataset row 4; rows 0 to 2 stay.
        return row >= desde_ ? row + 1 : row;
    case Cambio::Baja:   // the row that left is still shown, empty
        // Removal at 3: view row 3 reads -1 and shows empty text; view row 5 is dataset row 4.
        return row == desde_ ? -1 : (row > desde_ ? row - 1 : row);
    case Cambio::Traslado:   // shown at its former place
        if (row == desde_)
            return hasta_;
        // Move from 2 to 5: view row 2 is dataset row 5, and view rows 3 to 5 are dataset rows 2
        // to 4.
        if (desde_ < hasta_ && row > desde_ && row <= hasta_)
            return row - 1;
        if (hasta_ < desde_ && row >= hasta_ && row < desde_)
            return row + 1;
        return row;
    case Cambio::Ninguno:
        break;
    }
    return row;
}

int DBGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    if (!ds_ || !index.isValid())
        return {};
    // A column naming a field the dataset lacks shows nothing.
    eng::Field *f = ds_->findField(cols_[index.column()].field);
    if (!f)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        QString text;
        const int row = filaDelDataset(index.row());
        try {
            if (row >= 0)
                text = ds_->displayTextAt(row, f);
        } catch (const eng::EngineError &) {
            text.clear();   // an unreadable row shows empty rather than stopping the paint
        }
        return text;
    }
    // A column's own alignment is kept, and vertical centring is always added.
    if (role == Qt::TextAlignmentRole && cols_[index.column()].alignment)
        return QVariant::fromValue(cols_[index.column()].alignment | Qt::AlignVCenter);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(f->type() == eng::FieldType::Float || f->type() == eng::FieldType::Integer
                                           || f->type() == eng::FieldType::SmallInt
                                       ? Qt::AlignRight | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant DBGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && section >= 0 && section < cols_.size()) {
        if (role == Qt::DisplayRole)
            return cols_[section].title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
    }
    return QAbstractTableModel::headerData(section, o, role);
}

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // Row height is the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The row markers (row numbers) take the width their largest number needs.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
}

void DBGrid::bind(eng::Dataset *ds, const QList<DBColumna> &cols)
{
    ds_ = ds;
    model_ = new DBGridModel(ds, cols, this);
    setModel(model_);
    // A width of 0 keeps the view's default width.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0)
            setColumnWidth(i, cols[i].width);
    connect(ds, &eng::Dataset::currentChanged, this, &DBGrid::followCursor);
    connect(ds, &eng::Dataset::dataReset, this, &DBGrid::followCursor);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // moving_ ignores the currentRowChanged that followCursor itself causes, which
                // would otherwise move the dataset again. Clicking the row that is already current
                // does nothing.
                if (moving_ || !ds_ || !current.isValid() || current.row() == ds_->recNo())
                    return;
                Guarded([&] { ds_->moveTo(current.row()); });
                // Whether or not the move was refused, the selection goes back to the row the
                // dataset actually holds.
                followCursor();
            });
    followCursor();
}

void DBGrid::followCursor()
{
    if (!ds_ || !model_)
        return;
    moving_ = true;
    const int row = ds_->recNo();
    if (row >= 0 && row < model_->rowCount()) {
        // Keeps the column the user was on; with no current index, column() is -1 and column 0 is
        // used.
        const QModelIndex idx = model_->index(row, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        // No current record, or an inactive dataset (no rows), leaves nothing selected.
        selectionModel()->clearSelection();
    }
    moving_ = false;
}
