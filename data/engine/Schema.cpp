/*
 * Lookups over a table definition, and the SQL spelling of its identifiers and field types. The
 * field and index lookups compare names case-insensitively and return a pointer into the
 * definition's own lists, or null when nothing matches. The type mapping folds the six field types
 * onto SQLite's INTEGER, REAL and TEXT.
 */
#include "data/engine/Schema.h"

namespace eng {

const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const IndexDef *TableDef::index(const QString &indexName) const
{
    for (const IndexDef &i : indexes)
        if (!i.name.isEmpty() && i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

const IndexDef *TableDef::primaryKey() const
{
    for (const IndexDef &i : indexes)
        if (i.primary)
            return &i;
    return nullptr;
}

QString TableDef::autoIncField() const
{
    for (const FieldDef &f : fields)
        if (f.type == FieldType::AutoInc)
            return f.name;
    return {};
}

QString quoted(const QString &ident)
{
    QString s = ident;
    // Doubling each inner quote keeps the identifier in one piece: a"b becomes "a""b".
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString sqlType(FieldType t)
{
    switch (t) {
    case FieldType::AutoInc:
    case FieldType::Integer:
    case FieldType::SmallInt:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::Date:
    case FieldType::Text:
        return QStringLiteral("TEXT");
    }
    // Reached only for a value outside the enumerators, which is then treated as text.
    return QStringLiteral("TEXT");
}

} // namespace eng
