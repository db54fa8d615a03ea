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
    if (folder_.isEmpty())
        folder_ = folder();
    return session_->attach(folder_, tableName_);
}

QString Table::qualified()
{
    const QString s = schema();
    if (qualified_.isEmpty())
        qualified_ = s + QLatin1Char('.') + quoted(def_.name);
    return qualified_;
}

Statement &Table::cached(const QString &key, const std::function<QString()> &sql)
{
    // Attaching first keeps the schema the statement names present (a file keeps its
    // schema name, so the text built once stays right).
    schema();
    auto it = statements_.find(key);
    if (it == statements_.end())
        it = statements_.emplace(key, std::make_unique<Statement>(*session_, sql())).first;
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
    folder_.clear();
    qualified_.clear();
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
    Statement &st = cached(QStringLiteral("keys:") + whereClause() + orderClause(), [this] {
        return QStringLiteral("SELECT rowid FROM %1%2%3").arg(qualified(), whereClause(), orderClause());
    });
    int i = 1;
    for (const QVariant &v : std::as_const(appliedRange_))
        st.bind(i++, v);
    while (st.step())
        keys.append(st.column(0).toLongLong());
    st.reset();
    return keys;
}

QHash<qint64, QVector<QVariant>> Table::fetchRows(const QVector<qint64> &keys)
{
    QHash<qint64, QVector<QVariant>> rows;
    if (keys.size() <= 1) {
        for (qint64 k : keys)
            rows.insert(k, fetchRow(k));
        return rows;
    }
    QList<Field *> stored;
    for (Field *f : std::as_const(fieldList_))
        if (!f->isLookup())
            stored << f;
    Statement &st = cached(QStringLiteral("rows"), [&] {
        QStringList cols{QStringLiteral("rowid")};
        for (Field *f : std::as_const(stored))
            cols << quoted(f->name());
        QStringList marks;
        for (int i = 0; i < kReadAhead; ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
            .arg(cols.join(QLatin1Char(',')), qualified(), marks.join(QLatin1Char(',')));
    });
    for (int i = 0; i < kReadAhead; ++i)
        st.bind(i + 1, i < keys.size() ? QVariant(keys[i]) : QVariant());
    while (st.step()) {
        QVector<QVariant> values(storedCount_);
        for (int i = 0; i < stored.size(); ++i)
            values[stored[i]->storeIndex] = fromStorage(stored[i]->type(), st.column(i + 1));
        rows.insert(st.column(0).toLongLong(), values);
    }
    st.reset();
    return rows;
}

QVector<QVariant> Table::fetchRow(qint64 key)
{
    QList<Field *> stored;
    for (Field *f : std::as_const(fieldList_))
        if (!f->isLookup())
            stored << f;
    Statement &st = cached(QStringLiteral("row"), [&] {
        QStringList cols;
        for (Field *f : std::as_const(stored))
            cols << quoted(f->name());
        return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QLatin1Char(',')), qualified());
    });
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
    Statement &st = cached(QStringLiteral("insert"), [&] {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(qualified(), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    });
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
    Statement &st = cached(QStringLiteral("update"), [&] {
        return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(qualified(), sets.join(QLatin1Char(',')));
    });
    int i = 1;
    for (const QVariant &v : std::as_const(binds))
        st.bind(i++, v);
    st.bind(i, key);
    st.step();
    st.reset();
}

void Table::doDelete(qint64 key)
{
    Statement &st = cached(QStringLiteral("delete"),
                           [this] { return QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(qualified()); });
    st.bind(1, key);
    st.step();
    st.reset();
}

int Table::positionOf(qint64 key)
{
    if (master_)
        for (const QVariant &v : std::as_const(appliedRange_))
            if (v.isNull())
                return -1;
    const QStringList order = indexFields();
    QStringList cols;
    for (const QString &f : order)
        cols << quoted(f);

    // The row's ordering values, if its range and filter still hold it.
    QString where = whereClause();
    where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND ")) + QLatin1String("rowid = ?");
    Statement &own = cached(QStringLiteral("listed:") + where, [&] {
        return QStringLiteral("SELECT rowid%1 FROM %2%3")
            .arg(cols.isEmpty() ? QString() : QLatin1Char(',') + cols.join(QLatin1Char(',')), qualified(), where);
    });
    int i = 1;
    for (const QVariant &v : std::as_const(appliedRange_))
        own.bind(i++, v);
    own.bind(i, key);
    if (!own.step()) {
        own.reset();
        return -1;
    }
    QVariantList values;
    for (int c = 0; c < order.size(); ++c)
        values << own.column(c + 1);
    own.reset();

    // Rows before it in the order (nulls first, then by value, ties by row id), counted as
    // disjoint parts that each share a prefix of equal values, so every count can use the
    // index. ?1..?n are the row's values, ?n+1 its row id, then the range values.
    const int n = int(order.size());
    QStringList scope;
    for (int d = 0; d < detailFields_.size() && master_; ++d)
        scope << QStringLiteral("%1 = ?%2").arg(quoted(detailFields_[d])).arg(n + 2 + d);
    if (filtered_ && !filter_.trimmed().isEmpty())
        scope << QLatin1Char('(') + filter_ + QLatin1Char(')');
    QStringList parts;
    auto part = [&](int k, const QString &last) {
        QStringList conds = scope;
        for (int e = 0; e < k; ++e)
            conds << QStringLiteral("%1 IS ?%2").arg(cols[e]).arg(e + 1);
        conds << last;
        parts << QStringLiteral("(SELECT count(*) FROM %1 WHERE %2)").arg(qualified(), conds.join(QLatin1String(" AND ")));
    };
    for (int k = 0; k < n; ++k) {
        part(k, QStringLiteral("?%2 IS NOT NULL AND %1 IS NULL").arg(cols[k]).arg(k + 1));
        part(k, QStringLiteral("%1 < ?%2").arg(cols[k]).arg(k + 1));
    }
    part(n, QStringLiteral("rowid < ?%1").arg(n + 1));
    const QString sql = QLatin1String("SELECT ") + parts.join(QLatin1String(" + "));
    Statement &cnt = cached(QStringLiteral("pos:") + sql, [&] { return sql; });
    for (int c = 0; c < n; ++c)
        cnt.bind(c + 1, values[c]);
    cnt.bind(n + 1, key);
    int r = n + 2;
    for (const QVariant &v : std::as_const(appliedRange_))
        cnt.bind(r++, v);
    int pos = -1;
    if (cnt.step())
        pos = cnt.column(0).toInt();
    cnt.reset();
    return pos;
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
    const qint64 found = firstListed(fields, values);
    return found >= 0 && moveToKey(found);
}

int Table::rowOf(const QString &field, const QVariant &value)
{
    if (!isActive() || value.isNull())
        return -1;
    const qint64 found = firstListed({field}, {value});
    return found < 0 ? -1 : rowOfKey(found);
}

qint64 Table::firstListed(const QStringList &fields, const QVariantList &values)
{
    if (fields.isEmpty() || fields.size() != values.size())
        return -1;
    if (master_)
        for (const QVariant &v : std::as_const(appliedRange_))
            if (v.isNull())
                return -1;
    QString where = whereClause();
    QStringList conds;
    for (int i = 0; i < fields.size(); ++i) {
        conds << quoted(fields[i]) + QLatin1String(" = ?");
    }
    where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND ")) + conds.join(QLatin1String(" AND "));
    Statement &st = cached(QStringLiteral("locate:") + where + orderClause(), [&] {
        return QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT 1").arg(qualified(), where, orderClause());
    });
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
    return found;
}

void Table::flushBuffers()
{
    if (isActive() && session_)
        session_->flush();
}

QVariant Table::lookupValue(const QString &keyField, const QVariant &key, const QString &resultField)
{
    Statement &st = cached(QStringLiteral("lookup:") + resultField + QLatin1Char(':') + keyField, [&] {
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
            .arg(quoted(resultField), qualified(), quoted(keyField));
    });
    st.bind(1, key);
    QVariant v;
    if (st.step())
        v = st.column(0);
    st.reset();
    const FieldDef *fd = def_.field(resultField);
    return fd ? fromStorage(fd->type, v) : v;
}

} // namespace eng
