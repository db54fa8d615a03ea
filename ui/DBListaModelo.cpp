#include "ui/DBListaModelo.h"

DBListaModelo::DBListaModelo(eng::Table *tabla, const QString &campoClave, const QString &campoLista, QObject *parent)
    : QAbstractListModel(parent), tabla_(tabla), campoClave_(campoClave), campoLista_(campoLista)
{
    // Any change of the table's rows (a re-read, a row written or removed) is a new list: the
    // combo box reads again only the rows it shows.
    auto releer = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(tabla, &eng::Dataset::dataReset, this, releer);
    connect(tabla, &eng::Dataset::rowInserted, this, releer);
    connect(tabla, &eng::Dataset::rowRemoved, this, releer);
    connect(tabla, &eng::Dataset::rowMoved, this, releer);
    connect(tabla, &eng::Dataset::rowChanged, this, releer);
}

int DBListaModelo::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !tabla_ || !tabla_->isActive() ? 0 : tabla_->recordCount();
}

QString DBListaModelo::texto(int fila) const
{
    try {
        return tabla_->displayTextAt(fila, tabla_->field(campoLista_));
    } catch (const eng::EngineError &) {
        return {};   // an unreadable row shows empty rather than stopping the paint
    }
}

QVariant DBListaModelo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return texto(index.row());
    case Qt::UserRole:
        try {
            return tabla_->valueAt(index.row(), tabla_->field(campoClave_));
        } catch (const eng::EngineError &) {
            return {};
        }
    default:
        return {};
    }
}

int DBListaModelo::filaDe(const QVariant &clave) const
{
    if (!tabla_ || clave.isNull())
        return -1;
    try {
        return tabla_->rowOf(campoClave_, clave);
    } catch (const eng::EngineError &) {
        return -1;
    }
}

QModelIndexList DBListaModelo::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                     Qt::MatchFlags flags) const
{
    const Qt::MatchFlags tipo = flags & Qt::MatchTypeMask;
    const bool ordenada = tabla_ && tabla_->indexFields().value(0).compare(campoLista_, Qt::CaseInsensitive) == 0;
    if (role != Qt::DisplayRole || tipo != Qt::MatchStartsWith || hits != 1 || !ordenada || !start.isValid())
        return QAbstractListModel::match(start, role, value, hits, flags);
    // The rows that begin with the letters are together: the first of them is found by halving
    // the list, then the search goes on from `start` and wraps to that first one.
    const Qt::CaseSensitivity cs = flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString prefijo = cs == Qt::CaseSensitive ? value.toString() : value.toString().toUpper();
    auto clave = [&](int fila) { return cs == Qt::CaseSensitive ? texto(fila) : texto(fila).toUpper(); };
    int bajo = 0, alto = rowCount();
    while (bajo < alto) {
        const int medio = bajo + (alto - bajo) / 2;
        if (clave(medio) < prefijo)
            bajo = medio + 1;
        else
            alto = medio;
    }
    if (bajo >= rowCount() || !clave(bajo).startsWith(prefijo))
        return {};
    int fila = start.row();
    if (fila < bajo || !clave(fila).startsWith(prefijo))
        fila = bajo;
    return {index(fila)};
}
