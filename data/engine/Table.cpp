#include "data/engine/Table.h"
#include "data/engine/Session.h"

#include <QFileInfo>

namespace eng {

namespace {
QString quoted(const QString &ident)
{
    QString s = ident;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QVariant fromStorage(FieldType t, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (t) {
    case FieldType::Date: {
        QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Float:
        return QVariant(v.toDouble());
    case FieldType::Text:
        return QVariant(v.toString());
    default:
        return QVariant(v.toLongLong());
    }
}
} // namespace

Table::Table(Session *session, QObject *parent) : Dataset(session, parent)
{
    if (session)
        connect(session, &Session::rolledBack, this, &Table::resync);
}

Table::~Table()
{
    statements_.clear();
}

void Table::setFieldsFrom(const TableDef &def, const QStringList &skip)
{
    def_ = def;
    declared_ = true;
    for (const FieldDef &f : def.fields)
        if (!skip.contains(f.name, Qt::CaseInsensitive) && !findField(f.name))
            addField(f.name, f.type, f.size);
}

void Table::setIndexName(const QString &name)
{
    indexName_ = name;
    byFieldNames_ = false;
    if (isActive())
        refresh();
}

void Table::setIndexFieldNames(const QString &fields)
{
    indexFieldNames_ = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    byFieldNames_ = true;
    if (isActive())
        refresh();
}

QStringList Table::indexFields() const
{
    if (byFieldNames_)
        return indexFieldNames_;
    if (indexName_.isEmpty()) {
        const IndexDef *pk = def_.primaryKey();
        return pk ? pk->fields : QStringList();
    }
    const IndexDef *ix = def_.index(indexName_);
    return ix ? ix->fields : QStringList();
}

void Table::setMaster(Table *master, const QStringList &masterFields, const QStringList &detailFields)
{
    master_ = master;
    masterFields_ = masterFields;
    detailFields_ = detailFields;
    connect(master, &Dataset::masterMoved, this, &Table::onMasterMoved);
}

void Table::setFilter(const QString &text)
{
    filter_ = text;
    if (isActive() && filtered_) {
        checkBrowseMode();
        reloadKeys(-1);
        first();
    }
}

void Table::setFiltered(bool on)
{
    if (on == filtered_)
        return;
    filtered_ = on;
    if (isActive()) {
        checkBrowseMode();
        reloadKeys(-1);
        first();
    }
}

QString Table::schema()
{
    return session_->attach(folder(), tableName_);
}

QString Table::qualified()
{
    return schema() + QLatin1Char('.') + quoted(def_.name);
}

Statement &Table::cached(const QString &key, const QString &sql)
{
    // Attaching first keeps the schema the statement names present.
    schema();
    auto it = statements_.find(key);
    if (it == statements_.end())
        it = statements_.emplace(key, std::make_unique<Statement>(*session_, sql)).first;
    it->second->reset();
    return *it->second;
}

void Table::doOpen()
{
    if (tableName_.isEmpty())
        throw EngineError(ErrGeneral, QStringLiteral("No se ha indicado el nombre de la tabla."));
    const QString dir = folder();
    if (!Session::fileExists(dir, tableName_))
        throw EngineError(ErrFileNotFound,
                          QStringLiteral("No se encuentra la tabla %1 en %2.").arg(tableName_, dir));
    const TableDef stored = session_->tableDef(dir, tableName_);
    if (!declared_) {
        def_ = stored;
        for (const FieldDef &f : stored.fields)
            if (!findField(f.name))
                addField(f.name, f.type, f.size);
    } else {
        for (Field *f : std::as_const(fieldList_))
            if (!f->isLookup() && !stored.field(f->name()))
                throw EngineError(ErrCorrupt, QStringLiteral("La estructura de la tabla %1 no coincide: falta el campo %2.")
                                                  .arg(tableName_, f->name()));
        // The file's own definition rules: its indexes and its defaults.
        def_.name = stored.name;
        def_.indexes = stored.indexes;
        def_.fields = stored.fields;
    }
    if (!byFieldNames_ && !indexName_.isEmpty() && !def_.index(indexName_))
        throw EngineError(ErrGeneral, QStringLiteral("La tabla %1 no tiene el índice %2.").arg(tableName_, indexName_));
    appliedRange_ = rangeValues();
}

void Table::doClose()
{
    statements_.clear();
}

QVariantList Table::rangeValues() const
{
    QVariantList values;
    if (!master_)
        return values;
    for (const QString &f : masterFields_) {
        Field *mf = master_->isActive() ? master_->findField(f) : nullptr;
        values << (mf ? mf->value() : QVariant());
    }
    return values;
}

QString Table::whereClause() const
{
    QStringList parts;
    if (master_)
        for (const QString &f : detailFields_)
            parts << quoted(f) + QLatin1String(" = ?");
    if (filtered_ && !filter_.trimmed().isEmpty())
        parts << QLatin1Char('(') + filter_ + QLatin1Char(')');
    return parts.isEmpty() ? QString() : QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

QString Table::orderClause() const
{
    QStringList parts;
    for (const QString &f : indexFields())
        parts << quoted(f);
    parts << QStringLiteral("rowid");
    return QLatin1String(" ORDER BY ") + parts.join(QLatin1Char(','));
}

QVector<qint64> Table::fetchKeys()
{
    QVector<qint64> keys;
    appliedRange_ = rangeValues();
    if (master_) {
        // A master without a current row (or in insertion) shows no details.
        for (const QVariant &v : std::as_const(appliedRange_))
            if (v.isNull())
                return keys;
    }
    const QString sql = QStringLiteral("SELECT rowid FROM %1%2%3").arg(qualified(), whereClause(), orderClause());
    Statement &st = cached(QStringLiteral("keys:") + sql, sql);
    int i = 1;
    for (const QVariant &v : std::as_const(appliedRange_))
        st.bind(i++, v);
    while (st.step())
        keys.append(st.column(0).toLongLong());
    st.reset();
    return keys;
}

QVector<QVariant> Table::fetchRow(qint64 key)
{
    QStringList cols;
    QList<Field *> stored;
    for (Field *f : std::as_const(fieldList_))
        if (!f->isLookup()) {
            cols << quoted(f->name());
            stored << f;
        }
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QLatin1Char(',')), qualified());
    Statement &st = cached(QStringLiteral("row"), sql);
    st.bind(1, key);
    QVector<QVariant> values(storedCount_);
    if (st.step())
        for (int i = 0; i < stored.size(); ++i)
            values[stored[i]->storeIndex] = fromStorage(stored[i]->type(), st.column(i));
    st.reset();
    return values;
}

qint64 Table::doInsert(const QVector<QVariant> &values)
{
    QStringList cols, marks;
    QVariantList binds;
    Field *autoInc = nullptr;
    for (Field *f : std::as_const(fieldList_)) {
        if (f->isLookup())
            continue;
        if (f->type() == FieldType::AutoInc) {
            autoInc = f;
            continue;
        }
        cols << quoted(f->name());
        marks << QStringLiteral("?");
        binds << values.value(f->storeIndex);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(qualified(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Statement &st = cached(QStringLiteral("insert"), sql);
    for (int i = 0; i < binds.size(); ++i)
        st.bind(i + 1, binds[i]);
    st.step();
    st.reset();
    const qint64 rowid = session_->lastInsertRowid();
    if (autoInc)
        Dataset::setBufferValue(autoInc, QVariant(qlonglong(rowid)));
    return rowid;
}

void Table::doUpdate(qint64 key, const QVector<QVariant> &values)
{
    QStringList sets;
    QVariantList binds;
    for (Field *f : std::as_const(fieldList_)) {
        if (f->isLookup() || f->type() == FieldType::AutoInc)
            continue;
        sets << quoted(f->name()) + QLatin1String(" = ?");
        binds << values.value(f->storeIndex);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(qualified(), sets.join(QLatin1Char(',')));
    Statement &st = cached(QStringLiteral("update"), sql);
    int i = 1;
    for (const QVariant &v : std::as_const(binds))
        st.bind(i++, v);
    st.bind(i, key);
    st.step();
    st.reset();
}

void Table::doDelete(qint64 key)
{
    Statement &st = cached(QStringLiteral("delete"), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(qualified()));
    st.bind(1, key);
    st.step();
    st.reset();
}

void Table::initNewRecord()
{
    for (const FieldDef &fd : std::as_const(def_.fields))
        if (!fd.defaultValue.isNull())
            if (Field *f = findField(fd.name); f && !f->isLookup())
                Dataset::setBufferValue(f, f->convert(fd.defaultValue));
    if (!master_)
        return;
    const QVariantList values = rangeValues();
    for (int i = 0; i < detailFields_.size() && i < values.size(); ++i)
        if (Field *f = findField(detailFields_[i]))
            Dataset::setBufferValue(f, values[i]);
}

void Table::onMasterMoved()
{
    if (!isActive())
        return;
    const QVariantList range = rangeValues();
    if (range == appliedRange_ && !range.isEmpty())
        return;
    checkBrowseMode();
    reloadKeys(-1);
    first();
}

void Table::resync()
{
    if (isActive() && !isEditing())
        reloadKeys(currentKey());
}

bool Table::findKey(const QVariantList &values)
{
    const QStringList fields = indexFields();
    return locate(fields.mid(0, values.size()), values);
}

bool Table::locate(const QStringList &fields, const QVariantList &values)
{
    checkBrowseMode();
    if (fields.isEmpty() || fields.size() != values.size())
        return false;
    if (master_)
        for (const QVariant &v : std::as_const(appliedRange_))
            if (v.isNull())
                return false;
    QString where = whereClause();
    QStringList conds;
    for (int i = 0; i < fields.size(); ++i) {
        conds << quoted(fields[i]) + QLatin1String(" = ?");
    }
    where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND ")) + conds.join(QLatin1String(" AND "));
    const QString sql = QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT 1").arg(qualified(), where, orderClause());
    Statement &st = cached(QStringLiteral("locate:") + sql, sql);
    int i = 1;
    for (const QVariant &v : std::as_const(appliedRange_))
        st.bind(i++, v);
    for (int k = 0; k < values.size(); ++k) {
        Field *f = findField(fields[k]);
        st.bind(i++, f ? f->convert(values[k]) : values[k]);
    }
    qint64 found = -1;
    if (st.step())
        found = st.column(0).toLongLong();
    st.reset();
    if (found < 0)
        return false;
    return moveToKey(found);
}

void Table::flushBuffers()
{
    if (isActive() && session_)
        session_->flush();
}

QVariant Table::lookupValue(const QString &keyField, const QVariant &key, const QString &resultField)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                            .arg(quoted(resultField), qualified(), quoted(keyField));
    Statement &st = cached(QStringLiteral("lookup:") + sql, sql);
    st.bind(1, key);
    QVariant v;
    if (st.step())
        v = st.column(0);
    st.reset();
    const FieldDef *fd = def_.field(resultField);
    return fd ? fromStorage(fd->type, v) : v;
}

} // namespace eng
