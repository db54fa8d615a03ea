#pragma once
// The thirteen tables of the database: files, columns, keys and indexes. The delivered
// database builder, the data module and the repair all take them from here.
#include "data/engine/Errors.h"
#include "data/engine/Schema.h"

namespace ddjj {

// Password of the tables.
inline const QString kClaveTablas = QStringLiteral("zelk_archivosdb");
// Province the notary's record receives (the notary window shows it read-only).
inline const QString kProvinciaEscribano = QStringLiteral("MENDOZA");

// Main table files, in the order the start-up check tests them.
const QStringList &ArchivosTablas();

// Every table definition, in the data module's opening order.
const QList<eng::TableDef> &DefinicionesTablas();
const eng::TableDef &DefinicionTabla(const QString &tableName);   // by name or file, any case

// Rows of the reference tables.
struct FilasReferencia {
    QList<QPair<int, QString>> meses;
    QStringList tiposActos;
    QStringList caracteres;
};
const FilasReferencia &DatosReferencia();

} // namespace ddjj
