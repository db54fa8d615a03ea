#pragma once
// Table definitions: what a table file holds. One list of these serves the delivered
// database builder, the engine's open and the rebuild.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace eng {

enum class FieldType { AutoInc, Integer, SmallInt, Float, Date, Text };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;          // characters, for Text
    QVariant defaultValue; // given to new records
};

struct IndexDef {
    QString name;          // empty name: the primary key
    // Field names; an entry with a parenthesis is an SQL expression over the fields
    // ("substr(Fecha_escri_str, 4, 2)"), indexed as written so that a statement comparing the
    // same expression is served by the index. Tables are never ordered on such an index.
    QStringList fields;
    bool unique = false;
    bool primary = false;
};

struct TableDef {
    QString name;          // table name as given to the engine ("TPartes_Acto")
    QString fileName;      // main file ("TPartes_Acto.DB")
    QList<FieldDef> fields;
    QList<IndexDef> indexes;

    const FieldDef *field(const QString &fieldName) const;
    const IndexDef *index(const QString &indexName) const;   // case-insensitive
    const IndexDef *primaryKey() const;
    QString autoIncField() const;                             // empty when none
};

QString sqlType(FieldType t);
// An SQL identifier in double quotes, its own quotes doubled.
QString quoted(const QString &ident);

} // namespace eng
