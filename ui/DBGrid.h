#pragma once
// A read-only grid over a dataset: one row per record, whole-row selection that follows the
// dataset's cursor, and clicking a row moves the cursor there. Rows are read lazily.
#include "data/engine/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

struct DBColumna {
    QString field;
    QString title;
    int width = 0;   // 0: automatic
    Qt::Alignment alignment = {};   // empty: numbers right, text left
};

class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DBGridModel(eng::Dataset *ds, const QList<DBColumna> &cols, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QPointer<eng::Dataset> ds_;
    QList<DBColumna> cols_;
    int rows_ = 0;   // the rows the views know of, changed only inside the model's notifications
    // While a row change is announced the dataset already holds the new rows; until the
    // announcement ends, the views' row numbers are mapped onto them.
    enum class Cambio { Ninguno, Alta, Baja, Traslado } cambio_ = Cambio::Ninguno;
    int desde_ = -1, hasta_ = -1;
    int filaDelDataset(int row) const;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    void bind(eng::Dataset *ds, const QList<DBColumna> &cols);
    eng::Dataset *dataset() const { return ds_; }
    DBGridModel *gridModel() const { return model_; }

private:
    void followCursor();
    QPointer<eng::Dataset> ds_;
    DBGridModel *model_ = nullptr;
    bool moving_ = false;
};
