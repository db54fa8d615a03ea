#pragma once
// The list of a lookup combo as a model over its lookup table: one item per row of the table
// in the table's order, read only when shown (through the table's row cache), with the row's
// key as the item's data. Nothing reads the whole table: the row of a key is found through the
// table's indexes, and a search by first letters of a list kept in the order of its shown field
// halves the list instead of walking it.
#include "data/engine/Table.h"

#include <QAbstractListModel>
#include <QPointer>

class DBListaModelo : public QAbstractListModel {
    Q_OBJECT
public:
    DBListaModelo(eng::Table *tabla, const QString &campoClave, const QString &campoLista, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Searches by first letters (what a combo box does with typed letters) without reading the
    // whole table when it can; any other search is the model's usual one.
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override;

    // The item of a key; -1 when the table lists no such row.
    int filaDe(const QVariant &clave) const;

private:
    QString texto(int fila) const;

    QPointer<eng::Table> tabla_;
    QString campoClave_, campoLista_;
};
