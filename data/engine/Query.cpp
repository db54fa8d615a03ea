/*
 * A read-only Dataset over one SQL text. setSql reads named parameters and bare words once.
 * prepared() asks the session to attach the table files those words name and builds the Statement
 * with those files as context; the attachments are recomputed whenever the session generation
 * changes. doOpen runs the statement, copies every row into rows_ and adds a field for each
 * unknown column. Row keys are row positions, and inserts, updates and deletes throw. execSql runs
 * a statement for its effect and reports the number of rows changed.
 */
#include "data/engine/Query.h"
#include "data/engine/Session.h"

#include <QRegularExpression>

namespace eng {

Query::Query(Session *session, QObject *parent) : Dataset(session, parent) {}

// Releases the statement in the body, before the Dataset base is destroyed.
Query::~Query() { stmt_.reset(); }

void Query::setSql(const QString &sql)
{
    // New SQL closes an open result and discards the prepared statement and its attachments.
    if (isActive())
        close();
    stmt_.reset();
    generation_ = 0;
    files_.clear();
    context_.clear();
    words_.clear();
    sql_ = sql;
    QList<Param> found;
    // Parameters and words outside quoted literals; the words are read once here, and those
    // that name a table file say which files to attach.
    static const QRegularExpression re(
        QStringLiteral("'(?:[^']|'')*'|:([A-Za-z_][A-Za-z0-9_]*)|([A-Za-z_][A-Za-z0-9_]*)"));
    // Alternatives are tried left to right at each position: a quoted literal (with '' escapes) is
    // consumed whole, so names inside it are ignored; ":name" fills group 1; a bare word fills
    // group 2.
    for (auto m = re.globalMatch(sql); m.hasNext();) {
        const auto match = m.next();
        // Words are uppercased and kept once each: "select * from Clientes c" gives SELECT, FROM,
        // CLIENTES, C.
        if (const QString word = match.captured(2).toUpper(); !word.isEmpty()) {
            if (!words_.contains(word))
                words_ << word;
            continue;
        }
        const QString name = match.captured(1);
        if (name.isEmpty())
            continue;
        // Parameters are deduplicated without regard to case. A parameter also present in the
        // previous SQL keeps its earlier type and value.
        bool known = false;
        for (const Param &p : std::as_const(found))
            known = known || p.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!known) {
            Param p;
            p.name = name;
            for (const Param &old : std::as_const(params_))
                if (old.name.compare(name, Qt::CaseInsensitive) == 0)
                    p = old;
            found.append(p);
        }
    }
    params_ = found;
}

Param &Query::param(const QString &name)
{
    // The leading colon is optional; an unknown name throws.
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (Param &p : params_)
        if (p.name.compare(n, Qt::CaseInsensitive) == 0)
            return p;
    throw EngineError(ErrGeneral, QStringLiteral("Parámetro desconocido: %1").arg(name));
}

void Query::setParamType(const QString &name, FieldType type, const QVariant &initial)
{
    Param &p = param(name);
    p.type = type;
    p.value = initial;
}

void Query::setParam(const QString &name, const QVariant &value) { param(name).value = value; }

Statement &Query::prepared()
{
    // A generation of 0 means the files have never been attached.
    if (generation_ == 0 || generation_ != session_->generation()) {
        files_ = session_->attachNamed(folder(), words_);
        QStringList names;
        for (const AttachedFile &f : std::as_const(files_))
            names << f.fileName;
        // The attached file names, joined with commas, are the context given to the Statement.
        context_ = names.join(QLatin1String(", "));
        generation_ = session_->generation();
    }
    if (!stmt_)
        stmt_ = std::make_unique<Statement>(*session_, sql_, context_);
    return *stmt_;
}

void Query::connectionClosing()
{
    stmt_.reset();
    generation_ = 0;
}

void Query::bindAll(Statement &st)
{
    for (const Param &p : std::as_const(params_)) {
        QVariant v = p.value;
        // Null or invalid values are bound unchanged; others are coerced to the parameter's
        // declared type, and any non-text, non-float, non-date type must read as an integer.
        if (!v.isNull() && v.isValid()) {
            switch (p.type) {
            case FieldType::Text:
                v = v.toString();
                break;
            case FieldType::Float:
                v = v.toDouble();
                break;
            case FieldType::Date:
                v = v.toDate();
                break;
            default: {
                bool ok = false;
                const qlonglong n = v.toLongLong(&ok);
                if (!ok)
                    throw EngineError(ErrConversion,
                                      QStringLiteral("'%1' no es un número entero válido.").arg(v.toString()));
                v = n;
            }
            }
        }
        st.bind(QLatin1Char(':') + p.name, v);
    }
}

int Query::execSql()
{
    if (isActive())
        close();
    StatementRun st(prepared());
    bindAll(*st);
    // Steps to the end, discarding any rows.
    while (st->step()) {
    }
    const int changed = session_->changes();
    // A statement that can write marks each attached file as written in the session.
    if (!st->readOnly())
        for (const AttachedFile &f : std::as_const(files_))
            session_->noteWrite(f.schema);
    return changed;
}

void Query::doOpen()
{
    StatementRun st(prepared());
    bindAll(*st);
    rows_.clear();
    QVector<Field *> map;
    while (st->step()) {
        // The column map is built from the first row, so a result without rows adds no fields.
        if (map.isEmpty()) {
            map.fill(nullptr, st->columnCount());
            for (int c = 0; c < st->columnCount(); ++c) {
                Field *f = findField(st->columnName(c));
                if (!f) {
                    const QVariant v = st->column(c);
                    // A new field's type is guessed from the first row's value: Double gives
                    // Float, LongLong gives Integer, anything else, a null included, gives Text.
                    FieldType t = v.typeId() == QMetaType::Double ? FieldType::Float
                                  : v.typeId() == QMetaType::LongLong ? FieldType::Integer
                                                                       : FieldType::Text;
                    f = addField(st->columnName(c), t);
                }
                // Lookup fields have no buffer slot, so their columns are skipped.
                map[c] = f->isLookup() ? nullptr : f;
            }
        }
        // Each row holds one slot per stored field, placed by storeIndex.
        QVector<QVariant> row(storedCount_);
        for (int c = 0; c < map.size(); ++c) {
            const Field *f = map[c];
            if (!f)
                continue;
            const QVariant v = st->column(c);
            row[f->storeIndex] = v.isNull() ? QVariant()
                                 : f->type() == FieldType::Float ? QVariant(v.toDouble())
                                 : f->type() == FieldType::Text  ? QVariant(v.toString())
                                                                 : QVariant(v.toLongLong());
        }
        rows_.append(row);
    }
}

void Query::doClose() { rows_.clear(); }

QVector<qint64> Query::fetchKeys()
{
    // Keys are simply the row positions 0 to n-1.
    QVector<qint64> keys(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        keys[i] = i;
    return keys;
}

QVector<QVariant> Query::fetchRow(qint64 key)
{
    // An unknown key gives an empty row; resize pads every row with nulls up to the current number
    // of stored fields.
    QVector<QVariant> r = key >= 0 && key < rows_.size() ? rows_[int(key)] : QVector<QVariant>();
    r.resize(storedCount_);
    return r;
}

// A query's rows cannot be changed: each write throws.
qint64 Query::doInsert(const QVector<QVariant> &) { throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura.")); }
void Query::doUpdate(qint64, const QVector<QVariant> &) { throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura.")); }
void Query::doDelete(qint64) { throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura.")); }

} // namespace eng
