#include "data/engine/Query.h"
#include "data/engine/Session.h"

#include <QRegularExpression>

namespace eng {

Query::Query(Session *session, QObject *parent) : Dataset(session, parent) {}

Query::~Query() { stmt_.reset(); }

void Query::setSql(const QString &sql)
{
    if (isActive())
        close();
    stmt_.reset();
    sql_ = sql;
    QList<Param> found;
    // Parameters outside quoted literals.
    static const QRegularExpression re(QStringLiteral("'(?:[^']|'')*'|:([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto m = re.globalMatch(sql); m.hasNext();) {
        const auto match = m.next();
        const QString name = match.captured(1);
        if (name.isEmpty())
            continue;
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
    const QString dir = folder();
    session_->attachTablesOf(dir, sql_);
    if (!stmt_)
        stmt_ = std::make_unique<Statement>(*session_, sql_);
    stmt_->reset();
    return *stmt_;
}

void Query::bindAll(Statement &st)
{
    for (const Param &p : std::as_const(params_)) {
        QVariant v = p.value;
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
    Statement &st = prepared();
    bindAll(st);
    while (st.step()) {
    }
    st.reset();
    return session_->changes();
}

void Query::doOpen()
{
    Statement &st = prepared();
    bindAll(st);
    rows_.clear();
    QVector<int> map;
    bool mapped = false;
    while (st.step()) {
        if (!mapped) {
            mapped = true;
            map.fill(-1, st.columnCount());
            for (int c = 0; c < st.columnCount(); ++c) {
                Field *f = findField(st.columnName(c));
                if (!f) {
                    const QVariant v = st.column(c);
                    FieldType t = v.typeId() == QMetaType::Double ? FieldType::Float
                                  : v.typeId() == QMetaType::LongLong ? FieldType::Integer
                                                                       : FieldType::Text;
                    f = addField(st.columnName(c), t);
                }
                map[c] = f->storeIndex;
            }
        }
        QVector<QVariant> row(storedCount_);
        for (int c = 0; c < map.size(); ++c) {
            if (map[c] < 0)
                continue;
            Field *f = fields()[0];
            for (Field *x : fields())
                if (x->storeIndex == map[c])
                    f = x;
            const QVariant v = st.column(c);
            row[map[c]] = v.isNull() ? QVariant()
                          : f->type() == FieldType::Float ? QVariant(v.toDouble())
                          : f->type() == FieldType::Text  ? QVariant(v.toString())
                                                          : QVariant(v.toLongLong());
        }
        rows_.append(row);
    }
    st.reset();
}

void Query::doClose() { rows_.clear(); }

QVector<qint64> Query::fetchKeys()
{
    QVector<qint64> keys(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        keys[i] = i;
    return keys;
}

QVector<QVariant> Query::fetchRow(qint64 key)
{
    QVector<QVariant> r = key >= 0 && key < rows_.size() ? rows_[int(key)] : QVector<QVariant>();
    r.resize(storedCount_);
    return r;
}

qint64 Query::doInsert(const QVector<QVariant> &) { throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura.")); }
void Query::doUpdate(qint64, const QVector<QVariant> &) { throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura.")); }
void Query::doDelete(qint64) { throw EngineError(ErrGeneral, QStringLiteral("La consulta es de solo lectura.")); }

} // namespace eng
