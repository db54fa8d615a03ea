/*
 * Presents one table of an SQLite table file as a Dataset. Opening attaches the file through the
 * Session, takes the definition stored in it and builds the name that every SQL text qualifies the
 * table with. Rows are listed by rowid in index order. The list is narrowed by the master's
 * current values (detail fields equal to master fields) and by an optional filter. Reads and
 * writes go through prepared statements cached under a key that describes their SQL, so each shape
 * is prepared once per open. Changes of range, order or filter clear the key statement's text,
 * writes are reported to the session through written(), and closing drops every statement.
 */
#include "data/engine/Table.h"

#include <QFileInfo>

namespace eng {

namespace {
// Turns a value as SQLite returned it into the field's type: null stays null, a date must be ISO
// text or it becomes null, a float becomes a double, text becomes a string, and every other type
// becomes a 64-bit integer (stored text "12" in an integer field gives 12).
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

// Two stored values in SQLite's order: null, then numbers by value, then text byte by byte
// (the BINARY collation every column of ours uses).
int compareStored(const QVariant &a, const QVariant &b)
{
    // Ranks each value: 0 for null or invalid, 1 for an integer or double, 2 for anything else,
    // which is compared as text. A different rank decides alone, so null < 5 < "a".
    auto kind = [](const QVariant &v) {
        if (v.isNull() || !v.isValid())
            return 0;
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double ? 1 : 2;
    };
    const int ka = kind(a), kb = kind(b);
    if (ka != kb)
        return ka < kb ? -1 : 1;
    if (ka == 0)
        return 0;
    // Two integers compare exactly; a mix of integer and double compares as doubles, so 3 and 3.0
    // are equal.
    if (ka == 1) {
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // UTF-8 bytes are compared over the shorter length, then the shorter value comes first: "ab" <
    // "abc", and "B" < "a" because byte 0x42 is below 0x61.
    const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    const int c = std::memcmp(x.constData(), y.constData(), size_t(qMin(x.size(), y.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}
} // namespace

Table::Table(Session *session, QObject *parent) : Dataset(session, parent) {}

Table::~Table()
{
    // A detail leaves its master's list first, so the master never reaches a destroyed table; the
    // statements are finalised here, before the Dataset base is destroyed.
    if (master_)
        master_->removeDetail(this);
    statements_.clear();
}

// Declares the fields ahead of opening. Fields named in skip (any case) or already present are not
// added. declared_ makes doOpen check these fields against the file instead of taking the file's
// fields.
void Table::setFieldsFrom(const TableDef &def, const QStringList &skip)
{
    def_ = def;
    declared_ = true;
    rangeOrOrderChanged();
    for (const FieldDef &f : def.fields)
        if (!skip.contains(f.name, Qt::CaseInsensitive) && !findField(f.name))
            addField(f.name, f.type, f.size);
}

// The key statement's text holds the where and order clauses; clearing it makes fetchKeys build a
// new key, so a statement of the old shape is not reused.
void Table::rangeOrOrderChanged() { keysStatement_.clear(); }

void Table::setIndexName(const QString &name)
{
    // An empty index name means the primary key; an active table reads its rows again in the new
    // order.
    indexName_ = name;
    byFieldNames_ = false;
    rangeOrOrderChanged();
    if (isActive())
        refresh();
}

void Table::setIndexFieldNames(const QString &fields)
{
    // Field names are separated by ';' and empty names are dropped, so "A;;B" gives A and B.
    indexFieldNames_ = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    byFieldNames_ = true;
    rangeOrOrderChanged();
    if (isActive())
        refresh();
}

// Explicit field names win; an empty index name means the primary key; no primary key or an
// unknown index gives no fields, and rows are then ordered by rowid alone.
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
    // Leaves the former master before joining the new one; masterFieldsFound_ is cleared so
    // rangeValues looks the master fields up again.
    if (master_)
        master_->removeDetail(this);
    master_ = master;
    masterFields_ = masterFields;
    detailFields_ = detailFields;
    masterFieldsFound_.clear();
    rangeOrOrderChanged();
    if (master)
        master->addDetail(this);
}

void Table::setFilter(const QString &text)
{
    // Pending edits are settled only when the filter is in use; while filtering is off the text is
    // just kept for later.
    if (isActive() && filtered_)
        checkBrowseMode();
    filter_ = text;
    rangeOrOrderChanged();
    if (isActive() && filtered_) {
        reloadKeys(-1);
        first();
    }
}

void Table::setFiltered(bool on)
{
    if (on == filtered_)
        return;
    if (isActive())
        checkBrowseMode();
    filtered_ = on;
    rangeOrOrderChanged();
    if (isActive()) {
        reloadKeys(-1);
        first();
    }
}

StatementRun Table::cached(const QString &key, const std::function<QString()> &sql)
{
    // A closed table has an empty qualified_, so no statement can be built on it.
    if (qualified_.isEmpty())
        throw EngineError(ErrGeneral, QStringLiteral("No se puede realizar esta operación con la tabla cerrada."));
    auto it = statements_.find(key);
    // The sql function is called only when no statement exists under the key; the StatementRun
    // resets the statement on entry and on leaving scope.
    if (it == statements_.end())
        it = statements_.emplace(key, std::make_unique<Statement>(*session_, sql(), file_.fileName)).first;
    return StatementRun(*it->second);
}

void Table::doOpen()
{
    rangeOrOrderChanged();   // the stored definition may bring other index fields
    if (tableName_.isEmpty())
        throw EngineError(ErrGeneral, QStringLiteral("No se ha indicado el nombre de la tabla."));
    const QString dir = folder();
    // Once per open, never per statement: a file replaced or deleted since it was attached
    // is attached again (or reported missing).
    session_->checkStillThere(session_->attach(dir, tableName_));
    // file_ gives the schema and the file name used in messages; the definition is then read from
    // the file itself.
    file_ = session_->attachFile(dir, tableName_);
    const TableDef stored = session_->tableDef(dir, tableName_);
    // With no declared fields, the file's definition and fields are taken as they are. Otherwise
    // every declared stored field must exist in the file, or the open fails as a corrupt table.
    if (!declared_) {
        def_ = stored;
        for (const FieldDef &f : stored.fields)
            if (!findField(f.name))
                addField(f.name, f.type, f.size);
    } else {
        for (Field *f : std::as_const(fieldList_))
            if (!f->isLookup() && !stored.field(f->name()))
                throw EngineError(ErrCorrupt, QStringLiteral("La estructura de la tabla %1 no coincide: falta el campo %2.")
                                                  .arg(file_.fileName, f->name()));
        // The file's own definition rules: its indexes and its defaults.
        def_.name = stored.name;
        def_.indexes = stored.indexes;
        def_.fields = stored.fields;
    }
    // Checked only now, because the indexes come from the file's definition.
    if (!byFieldNames_ && !indexName_.isEmpty() && !def_.index(indexName_))
        throw EngineError(ErrGeneral, QStringLiteral("La tabla %1 no tiene el índice %2.").arg(file_.fileName, indexName_));
    // The schema name, a dot and the quoted table name; every statement of this table uses it.
    qualified_ = file_.schema + QLatin1Char('.') + quoted(def_.name);
    // The range the first listing uses, taken from the master as it stands at open.
    appliedRange_ = rangeValues();
}

void Table::doClose()
{
    probed_.clear();
    statements_.clear();
    qualified_.clear();
    file_ = AttachedFile();
}

// The connection is going away, so only what depends on it is dropped; file_ and the cached order
// values stay.
void Table::connectionClosing()
{
    statements_.clear();
    qualified_.clear();
}

QVariantList Table::rangeValues() const
{
    QVariantList values;
    if (!master_)
        return values;
    // Master fields are looked up once and kept; a field the master lacks stays null and gives a
    // null range value.
    if (masterFieldsFound_.size() != masterFields_.size()) {
        masterFieldsFound_.clear();
        for (const QString &f : masterFields_)
            masterFieldsFound_ << master_->findField(f);
    }
    // An inactive master gives nulls, which rangeEmpty reads as no current row.
    const bool activo = master_->isActive();
    for (Field *mf : std::as_const(masterFieldsFound_))
        values << (activo && mf ? mf->value() : QVariant());
    return values;
}

// A null in any range value means no row can match, because "= ?" bound to null never matches in
// SQL; callers then skip the query.
bool Table::rangeEmpty() const
{
    for (const QVariant &v : appliedRange_)
        if (v.isNull())
            return true;
    return false;
}

QString Table::whereClause() const
{
    QStringList parts;
    // One placeholder per detail field, bound in order from appliedRange_; for detail fields A and
    // B with filter X>1 the clause is WHERE A = ? AND B = ? AND (X>1), with the names quoted.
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
    // rowid comes last so the order is total: rows with equal index values follow their row ids,
    // as positionOf's comparison assumes.
    parts << QStringLiteral("rowid");
    return QLatin1String(" ORDER BY ") + parts.join(QLatin1Char(','));
}

QList<Field *> Table::storedFields() const
{
    QList<Field *> stored;
    for (Field *f : std::as_const(fieldList_))
        if (!f->isLookup())
            stored << f;
    return stored;
}

QVector<qint64> Table::fetchKeys()
{
    QVector<qint64> keys;
    // reads_ feeds dataVersion, so every new listing counts as a change; cached order values may
    // be stale, so they are dropped.
    ++reads_;
    probed_.clear();
    appliedRange_ = rangeValues();
    if (master_ && rangeEmpty())
        return keys;   // a master without a current row (or in insertion) shows no details
    // The key holds both clauses, so each distinct where and order gets its own statement.
    if (keysStatement_.isEmpty())
        keysStatement_ = QStringLiteral("keys:") + whereClause() + orderClause();
    StatementRun st = cached(keysStatement_, [&] {
        return QStringLiteral("SELECT rowid FROM %1%2%3").arg(qualified_, whereClause(), orderClause());
    });
    int i = 1;
    for (const QVariant &v : std::as_const(appliedRange_))
        st->bind(i++, v);
    while (st->step())
        keys.append(st->column(0).toLongLong());
    return keys;
}

QHash<qint64, QVector<QVariant>> Table::fetchRows(const QVector<qint64> &keys)
{
    QHash<qint64, QVector<QVariant>> rows;
    // A single key is read with the one-row statement.
    if (keys.size() <= 1) {
        for (qint64 k : keys)
            rows.insert(k, fetchRow(k));
        return rows;
    }
    // One statement per size of batch (4, 16 or 64 places), so that the few rows of a detail
    // are not read with sixty-four places to bind.
    int places = 4;
    // The places grow fourfold from 4 until they cover the keys or reach kReadAhead: 3 keys use 4,
    // 10 keys use 16.
    while (places < keys.size() && places < kReadAhead)
        places *= 4;
    const QList<Field *> stored = storedFields();
    StatementRun st = cached(QStringLiteral("rows:%1").arg(places), [&] {
        QStringList cols{QStringLiteral("rowid")};
        for (Field *f : stored)
            cols << quoted(f->name());
        QStringList marks;
        for (int i = 0; i < places; ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
            .arg(cols.join(QLatin1Char(',')), qualified_, marks.join(QLatin1Char(',')));
    });
    // Places beyond the keys are bound to null, which IN never matches, so a batch of 4 can carry
    // 3 keys.
    for (int i = 0; i < places; ++i)
        st->bind(i + 1, i < keys.size() ? QVariant(keys[i]) : QVariant());
    while (st->step()) {
        // The vector is indexed by each field's storeIndex; column 0 is the rowid, so stored field
        // i is read from column i + 1.
        QVector<QVariant> values(storedCount_);
        for (int i = 0; i < stored.size(); ++i)
            values[stored[i]->storeIndex] = fromStorage(stored[i]->type(), st->column(i + 1));
        rows.insert(st->column(0).toLongLong(), values);
    }
    return rows;
}

QVector<QVariant> Table::fetchRow(qint64 key)
{
    const QList<Field *> stored = storedFields();
    StatementRun st = cached(QStringLiteral("row"), [&] {
        QStringList cols;
        for (Field *f : stored)
            cols << quoted(f->name());
        return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QLatin1Char(',')), qualified_);
    });
    st->bind(1, key);
    QVector<QVariant> values(storedCount_);
    // A missing row gives all-null values.
    if (st->step())
        for (int i = 0; i < stored.size(); ++i)
            values[stored[i]->storeIndex] = fromStorage(stored[i]->type(), st->column(i));
    return values;
}

void Table::written() { session_->noteWrite(file_.schema); }

qint64 Table::doInsert(const QVector<QVariant> &values)
{
    QStringList cols, marks;
    QVariantList binds;
    Field *autoInc = nullptr;
    for (Field *f : std::as_const(fieldList_)) {
        if (f->isLookup())
            continue;
        // AutoInc fields are left out so SQLite assigns the rowid; it is put into that field's
        // buffer afterwards.
        if (f->type() == FieldType::AutoInc) {
            autoInc = f;
            continue;
        }
        cols << quoted(f->name());
        marks << QStringLiteral("?");
        binds << values.value(f->storeIndex);
    }
    qint64 rowid;
    {
        // The column list is fixed the first time the statement is built, from the fields the
        // table had then.
        StatementRun st = cached(QStringLiteral("insert"), [&] {
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(qualified_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        });
        for (int i = 0; i < binds.size(); ++i)
            st->bind(i + 1, binds[i]);
        st->step();
        // Read right after the step, before anything else can insert on the connection; the
        // enclosing block then resets the statement before written() runs.
        rowid = session_->lastInsertRowid();
    }
    written();
    if (autoInc)
        Dataset::setBufferValue(autoInc, QVariant(qlonglong(rowid)));
    return rowid;
}

void Table::doUpdate(qint64 key, const QVector<QVariant> &values)
{
    QStringList sets;
    QVariantList binds;
    for (Field *f : std::as_const(fieldList_)) {
        // Every stored field except AutoInc is written; the rowid is bound after them.
        if (f->isLookup() || f->type() == FieldType::AutoInc)
            continue;
        sets << quoted(f->name()) + QLatin1String(" = ?");
        binds << values.value(f->storeIndex);
    }
    {
        StatementRun st = cached(QStringLiteral("update"), [&] {
            return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(qualified_, sets.join(QLatin1Char(',')));
        });
        int i = 1;
        for (const QVariant &v : std::as_const(binds))
            st->bind(i++, v);
        st->bind(i, key);
        st->step();
    }
    written();
}

void Table::doDelete(qint64 key)
{
    // The row's cached order values must not outlive it.
    probed_.remove(key);
    {
        StatementRun st = cached(QStringLiteral("delete"),
                                 [this] { return QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(qualified_); });
        st->bind(1, key);
        st->step();
    }
    written();
}

QVariantList Table::orderValues(qint64 key)
{
    // Order values per row are cached while the listing stands; fetchKeys and writes remove
    // entries.
    if (auto it = probed_.constFind(key); it != probed_.cend())
        return it.value();
    const QStringList order = indexFields();
    QVariantList values;
    // No order fields gives an empty list, which is not cached.
    if (order.isEmpty())
        return values;
    StatementRun st = cached(QStringLiteral("order"), [&] {
        QStringList cols;
        for (const QString &f : order)
            cols << quoted(f);
        return QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QLatin1Char(',')), qualified_);
    });
    st->bind(1, key);
    if (st->step())
        for (int c = 0; c < order.size(); ++c)
            values << st->column(c);
    // Past 4096 entries the whole cache is dropped rather than trimmed.
    if (probed_.size() > 4096)
        probed_.clear();
    probed_.insert(key, values);
    return values;
}

int Table::positionOf(qint64 key)
{
    // Returns where a just-written row belongs in the current listing, or -1 if the range is empty
    // or the range and filter no longer hold it.
    probed_.remove(key);   // its values have just been written
    if (master_ && rangeEmpty())
        return -1;
    const QStringList order = indexFields();
    const int n = int(order.size());

    // The row's ordering values, if its range and filter still hold it.
    QVariantList values;
    {
        QString where = whereClause();
        where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND ")) + QLatin1String("rowid = ?");
        StatementRun own = cached(QStringLiteral("listed:") + where, [&] {
            QStringList cols{QStringLiteral("rowid")};
            for (const QString &f : order)
                cols << quoted(f);
            return QStringLiteral("SELECT %1 FROM %2%3").arg(cols.join(QLatin1Char(',')), qualified_, where);
        });
        int i = 1;
        for (const QVariant &v : std::as_const(appliedRange_))
            own->bind(i++, v);
        own->bind(i, key);
        // The row no longer matches range or filter, so it has no place.
        if (!own->step())
            return -1;
        for (int c = 0; c < n; ++c)
            values << own->column(c + 1);
    }

    // Binary search over the listed rows (already in order): the first one that comes after
    // it, comparing index values as SQLite orders them, ties by row id. A few rows are read,
    // however many the table holds.
    auto after = [&](qint64 other) {
        // A row that has gone gives an empty list; value() then yields nulls, which sort first.
        const QVariantList o = orderValues(other);
        for (int c = 0; c < n; ++c) {
            const int cmp = compareStored(o.value(c), values[c]);
            if (cmp != 0)
                return cmp > 0;
        }
        return other > key;
    };
    // For listed rows whose values are 1, 3 and 5, a row with value 3 and a greater rowid than the
    // listed 3 gets after() false, false, true, so position 2.
    const KeyList &listed = keys();
    int lo = 0, hi = int(listed.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (after(listed[mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void Table::initNewRecord()
{
    // Defaults from the file's definition come first; the master link values below are set after
    // them.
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

void Table::followMaster()
{
    if (!isActive())
        return;
    // The same range means the current listing still holds.
    if (rangeValues() == appliedRange_)
        return;
    // The master has put this table in browse state before it moved; what is left to drop is
    // an edit the master did not ask about (it closed, or a rollback moved it).
    if (isEditing())
        cancel();
    try {
        // If reading fails the rows are cleared before the error goes on.
        reloadKeys(-1);
    } catch (...) {
        clearRows();   // never the former master's rows
        throw;
    }
    first();
}

void Table::sessionRolledBack()
{
    // An editing table keeps its buffer; the session's rollback is not read into it.
    if (!isActive() || isEditing())
        return;
    ++reads_;
    try {
        // The listing is rebuilt keeping the current row where it still exists.
        reloadKeys(currentKey());
    } catch (...) {
        clearRows();   // never rows the rollback took away
        throw;
    }
    detailsFollow();
}

bool Table::findKey(const QVariantList &values)
{
    const QStringList fields = indexFields();
    // Uses as many leading index fields as values given: index A,B,C with values 1,2 searches A
    // and B.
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
    // A null value never matches "= ?", so no query is made.
    if (!isActive() || value.isNull())
        return -1;
    const qint64 found = firstListed({field}, {value});
    return found < 0 ? -1 : rowOfKey(found);
}

qint64 Table::firstListed(const QStringList &fields, const QVariantList &values)
{
    // Fields and values must pair one to one.
    if (fields.isEmpty() || fields.size() != values.size())
        return -1;
    if (master_ && rangeEmpty())
        return -1;
    QString where = whereClause();
    QStringList conds;
    for (const QString &f : fields)
        conds << quoted(f) + QLatin1String(" = ?");
    where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND ")) + conds.join(QLatin1String(" AND "));
    const QString order = orderClause();
    qint64 found = -1;
    {
        StatementRun st = cached(QStringLiteral("locate:") + where + order, [&] {
            return QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT 1").arg(qualified_, where, order);
        });
        int i = 1;
        for (const QVariant &v : std::as_const(appliedRange_))
            st->bind(i++, v);
        for (int k = 0; k < values.size(); ++k) {
            Field *f = findField(fields[k]);
            // Each value is converted by its field, when the table has one, before binding.
            st->bind(i++, f ? f->convert(values[k]) : values[k]);
        }
        if (st->step())
            found = st->column(0).toLongLong();
    }
    return found;
}

void Table::flushBuffers()
{
    if (isActive() && session_)
        session_->flush();
}

QVariant Table::lookupValue(const QString &keyField, const QVariant &key, const QString &resultField)
{
    QVariant v;
    {
        // Searches the whole table, without range or filter; the result is converted by the
        // definition's type of the result field.
        StatementRun st = cached(QStringLiteral("lookup:") + resultField + QLatin1Char(':') + keyField, [&] {
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                .arg(quoted(resultField), qualified_, quoted(keyField));
        });
        st->bind(1, key);
        if (st->step())
            v = st->column(0);
    }
    const FieldDef *fd = def_.field(resultField);
    return fd ? fromStorage(fd->type, v) : v;
}

quint64 Table::dataVersion()
{
    // Adds reads_ to the session's version, so a re-read changes the value even without writes; a
    // closed table gives reads_ alone.
    return (isActive() && session_ ? session_->dataVersion(file_.schema) : 0) + reads_;
}

} // namespace eng
