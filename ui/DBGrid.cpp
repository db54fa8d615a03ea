#include "ui/DBGrid.h"
#include "ui/Guard.h"

#include <QHeaderView>

DBGridModel::DBGridModel(eng::Dataset *ds, const QList<DBColumna> &cols, QObject *parent)
    : QAbstractTableModel(parent), ds_(ds), cols_(cols)
{
    connect(ds, &eng::Dataset::dataReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    auto currentRow = [this] {
        if (ds_ && ds_->recNo() >= 0 && ds_->recNo() < rowCount())
            emit dataChanged(index(ds_->recNo(), 0), index(ds_->recNo(), columnCount() - 1));
    };
    connect(ds, &eng::Dataset::recordChanged, this, currentRow);
    connect(ds, &eng::Dataset::fieldChanged, this, currentRow);
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !ds_ || !ds_->isActive() ? 0 : ds_->recordCount();
}

int DBGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(cols_.size()); }

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    if (!ds_ || !index.isValid())
        return {};
    eng::Field *f = ds_->findField(cols_[index.column()].field);
    if (!f)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        QString text;
        try {
            text = ds_->displayTextAt(index.row(), f);
        } catch (const eng::EngineError &) {
            text.clear();   // an unreadable row shows empty rather than stopping the paint
        }
        return text;
    }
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
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0)
            setColumnWidth(i, cols[i].width);
    connect(ds, &eng::Dataset::currentChanged, this, &DBGrid::followCursor);
    connect(ds, &eng::Dataset::dataReset, this, &DBGrid::followCursor);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (moving_ || !ds_ || !current.isValid() || current.row() == ds_->recNo())
                    return;
                Guarded([&] { ds_->moveTo(current.row()); });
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
        const QModelIndex idx = model_->index(row, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    moving_ = false;
}
