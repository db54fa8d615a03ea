#include "data/engine/Session.h"
#include "data/engine/Dataset.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <sqlite3.h>

namespace eng {

namespace {

// SQLite attaches at most ten files; one slot stays free for a statement's own needs.
constexpr int kMaxAttached = 9;

const char *kMetaTable = "_motor";
const char *kFieldsTable = "_motor_campos";
const char *kIndexesTable = "_motor_indices";

QString quoted(const QString &ident)
{
    QString s = ident;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString hashPassword(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

int typeCode(FieldType t) { return static_cast<int>(t); }

// Raw helper for files the session does not hold (creation).
void rawExec(sqlite3 *db, const QString &sql, const QString &file)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo crear la tabla %1: %2").arg(file, msg));
    }
}

} // namespace

QString defaultConfigDir()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("ddjj-escribanos-motor"));
}

Session::Session(const QString &name, const QString &configDir, QObject *parent)
    : QObject(parent), name_(name), configDir_(configDir.isEmpty() ? defaultConfigDir() : configDir)
{
    loadConfig();
}

Session::~Session()
{
    for (Dataset *ds : std::as_const(datasets_))
        ds->sessionGone();
    datasets_.clear();
    closeConnection();
}

// ---- aliases ------------------------------------------------------------------------

void Session::loadConfig()
{
    QSettings cfg(QDir(configDir_).filePath(QStringLiteral("motor.ini")), QSettings::IniFormat);
    cfg.beginGroup(QStringLiteral("Alias"));
    for (const QString &key : cfg.childKeys()) {
        aliases_.insert(key.toUpper(), cfg.value(key).toString());
        aliasSpelling_.insert(key.toUpper(), key);
    }
}

bool Session::aliasExists(const QString &alias) const { return aliases_.contains(alias.toUpper()); }

void Session::addStandardAlias(const QString &alias, const QString &path, const QString &driver)
{
    if (alias.trimmed().isEmpty() || path.trimmed().isEmpty())
        throw EngineError(ErrGeneral, QStringLiteral("Alias o carpeta vacíos."));
    if (driver.compare(QLatin1String("PARADOX"), Qt::CaseInsensitive) != 0
        && driver.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) != 0)
        throw EngineError(ErrGeneral, QStringLiteral("Controlador desconocido: %1").arg(driver));
    if (aliasExists(alias))
        throw EngineError(ErrGeneral, QStringLiteral("El alias %1 ya existe.").arg(alias));
    aliases_.insert(alias.toUpper(), QDir::cleanPath(QDir(path).absolutePath()));
    aliasSpelling_.insert(alias.toUpper(), alias);
}

void Session::saveConfig()
{
    if (!QDir().mkpath(configDir_))
        throw EngineError(ErrGeneral,
                          QStringLiteral("No se puede crear la carpeta de configuración %1.").arg(configDir_));
    QSettings cfg(QDir(configDir_).filePath(QStringLiteral("motor.ini")), QSettings::IniFormat);
    cfg.remove(QStringLiteral("Alias"));
    cfg.beginGroup(QStringLiteral("Alias"));
    for (auto it = aliases_.cbegin(); it != aliases_.cend(); ++it)
        cfg.setValue(aliasSpelling_.value(it.key(), it.key()), it.value());
    cfg.endGroup();
    cfg.sync();
    if (cfg.status() != QSettings::NoError)
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo guardar la configuración del motor."));
}

QString Session::aliasPath(const QString &alias) const
{
    auto it = aliases_.constFind(alias.toUpper());
    if (it == aliases_.cend())
        throw EngineError(ErrUnknownAlias, QStringLiteral("Alias desconocido: %1").arg(alias));
    return it.value();
}

QStringList Session::aliasNames() const { return aliasSpelling_.values(); }

// ---- password -----------------------------------------------------------------------

void Session::addPassword(const QString &password)
{
    if (!passwords_.contains(password))
        passwords_.append(password);
}

void Session::removeAllPasswords()
{
    passwords_.clear();
    // Files attached under the old passwords must prove themselves again.
    if (!inTransaction())
        for (const QString &path : attached_.keys())
            detach(path);
}

// ---- activity -----------------------------------------------------------------------

void Session::setActive(bool active)
{
    if (active == active_)
        return;
    if (!active) {
        const QList<Dataset *> open = datasets_;
        for (Dataset *ds : open)
            ds->close();
        closeConnection();
    }
    active_ = active;
}

void Session::registerDataset(Dataset *ds)
{
    if (!datasets_.contains(ds))
        datasets_.append(ds);
}

void Session::unregisterDataset(Dataset *ds) { datasets_.removeAll(ds); }

// ---- files --------------------------------------------------------------------------

QString Session::resolveFile(const QString &folder, const QString &fileName)
{
    QDir dir(folder);
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(fileName);
}

bool Session::fileExists(const QString &folder, const QString &fileName)
{
    return QFileInfo(resolveFile(folder, fileName)).isFile();
}

void Session::createTable(const QString &folder, const TableDef &def, const QString &password)
{
    QDir().mkpath(folder);
    const QString existing = resolveFile(folder, def.fileName);
    if (QFileInfo(existing).exists()) {
        detach(QFileInfo(existing).absoluteFilePath());
        QFile::remove(existing);
        QFile::remove(existing + QLatin1String("-journal"));
    }
    const QString path = QDir(folder).filePath(def.fileName);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo crear el archivo %1.").arg(path));
    }
    struct Closer { sqlite3 *d; ~Closer() { sqlite3_close(d); } } closer{db};

    QStringList cols;
    const IndexDef *pk = def.primaryKey();
    for (const FieldDef &f : def.fields) {
        QString c = quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
        if (f.type == FieldType::AutoInc)
            c += QLatin1String(" PRIMARY KEY AUTOINCREMENT");
        if (!f.defaultValue.isNull()) {
            QString d = f.defaultValue.toString();
            d.replace(QLatin1Char('\''), QLatin1String("''"));
            c += QStringLiteral(" DEFAULT '%1'").arg(d);
        }
        cols << c;
    }
    if (pk && !(pk->fields.size() == 1 && def.field(pk->fields.first())
                && def.field(pk->fields.first())->type == FieldType::AutoInc)) {
        QStringList q;
        for (const QString &f : pk->fields)
            q << quoted(f);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(q.join(QLatin1Char(',')));
    }
    QString sql = QStringLiteral("BEGIN;CREATE TABLE %1 (%2);").arg(quoted(def.name), cols.join(QLatin1Char(',')));
    for (const IndexDef &ix : def.indexes) {
        if (ix.primary)
            continue;
        QStringList q;
        for (const QString &f : ix.fields)
            q << (f.contains(QLatin1Char('(')) ? f : quoted(f));
        sql += QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(ix.name), quoted(def.name),
                        q.join(QLatin1Char(',')));
    }
    sql += QStringLiteral("CREATE TABLE %1 (clave TEXT PRIMARY KEY, valor TEXT);").arg(QLatin1String(kMetaTable));
    sql += QStringLiteral("CREATE TABLE %1 (pos INTEGER, nombre TEXT, tipo INTEGER, tamanio INTEGER, defecto TEXT);")
               .arg(QLatin1String(kFieldsTable));
    sql += QStringLiteral("CREATE TABLE %1 (nombre TEXT, campos TEXT, unico INTEGER, primario INTEGER);")
               .arg(QLatin1String(kIndexesTable));
    rawExec(db, sql, def.fileName);

    auto insert = [&](const char *text, const QVariantList &values) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, text, -1, &st, nullptr);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Int)
                sqlite3_bind_int(st, i + 1, v.toInt());
            else {
                QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, b.constData(), b.size(), SQLITE_TRANSIENT);
            }
        }
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw EngineError(ErrGeneral, QStringLiteral("No se pudo crear la tabla %1.").arg(def.fileName));
    };
    const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
    insert("INSERT INTO _motor VALUES (?, ?)", {QStringLiteral("tabla"), def.name});
    insert("INSERT INTO _motor VALUES (?, ?)", {QStringLiteral("sal"), salt});
    insert("INSERT INTO _motor VALUES (?, ?)", {QStringLiteral("clave"), hashPassword(salt, password)});
    for (int i = 0; i < def.fields.size(); ++i)
        insert("INSERT INTO _motor_campos VALUES (?, ?, ?, ?, ?)",
               {i, def.fields[i].name, typeCode(def.fields[i].type), def.fields[i].size,
                def.fields[i].defaultValue});
    for (const IndexDef &ix : def.indexes)
        insert("INSERT INTO _motor_indices VALUES (?, ?, ?, ?)",
               {ix.name, ix.fields.join(QLatin1Char(';')), int(ix.unique), int(ix.primary)});
    rawExec(db, QStringLiteral("COMMIT;"), def.fileName);
}

TableDef Session::tableDef(const QString &folder, const QString &fileName)
{
    const QString schema = attach(folder, fileName);
    TableDef def;
    def.fileName = QFileInfo(resolveFile(folder, fileName)).fileName();
    {
        Statement st(*this, QStringLiteral("SELECT valor FROM %1.%2 WHERE clave='tabla'").arg(schema, QLatin1String(kMetaTable)));
        if (st.step())
            def.name = st.column(0).toString();
    }
    {
        Statement st(*this, QStringLiteral("SELECT nombre, tipo, tamanio, defecto FROM %1.%2 ORDER BY pos")
                                .arg(schema, QLatin1String(kFieldsTable)));
        while (st.step())
            def.fields.append({st.column(0).toString(), static_cast<FieldType>(st.column(1).toInt()),
                               st.column(2).toInt(), st.column(3)});
    }
    {
        Statement st(*this, QStringLiteral("SELECT nombre, campos, unico, primario FROM %1.%2")
                                .arg(schema, QLatin1String(kIndexesTable)));
        while (st.step())
            def.indexes.append({st.column(0).toString(), st.column(1).toString().split(QLatin1Char(';')),
                                st.column(2).toInt() != 0, st.column(3).toInt() != 0});
    }
    if (def.name.isEmpty() || def.fields.isEmpty())
        throw EngineError(ErrCorrupt, QStringLiteral("El archivo %1 no es una tabla válida.").arg(def.fileName));
    return def;
}

// ---- connection ---------------------------------------------------------------------

sqlite3 *Session::connection()
{
    if (!db_)
        openConnection();
    return db_;
}

void Session::openConnection()
{
    if (!active_)
        throw EngineError(ErrGeneral, QStringLiteral("La sesión %1 no está activa.").arg(name_));
    if (!QDir().mkpath(configDir_))
        throw EngineError(ErrGeneral,
                          QStringLiteral("No se puede crear la carpeta de configuración %1.").arg(configDir_));
    // The main database only anchors multi-file commits: it must be a real file with a
    // rollback journal so that SQLite writes a super-journal.
    const QString mainPath = QDir(configDir_).filePath(QStringLiteral("sesion-%1.db").arg(name_));
    if (sqlite3_open_v2(mainPath.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo abrir la sesión del motor: %1").arg(msg));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    exec(QStringLiteral("PRAGMA main.journal_mode=DELETE; PRAGMA main.synchronous=FULL; "
                        "PRAGMA case_sensitive_like=ON;"));
}

void Session::closeConnection()
{
    if (!db_)
        return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    attached_.clear();
    resolved_.clear();
    txDepth_ = 0;
}

qint64 Session::lastInsertRowid() { return sqlite3_last_insert_rowid(connection()); }

int Session::changes() { return sqlite3_changes(connection()); }

void Session::exec(const QString &sql)
{
    char *err = nullptr;
    int rc = sqlite3_exec(connection(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raise(rc);
}

void Session::raise(int rc, const QString &context)
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString where = context.isEmpty() ? QString() : context + QLatin1String(": ");
    switch (ext & 0xff) {
    case SQLITE_CONSTRAINT:
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw EngineError(ErrKeyViolation, where + QStringLiteral("Violación de clave: el valor ya existe en la tabla."));
        throw EngineError(ErrGeneral, where + detail);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw EngineError(ErrCorrupt, where + QStringLiteral("El archivo de la tabla está dañado o no es una tabla válida."));
    case SQLITE_READONLY:
        throw EngineError(ErrReadOnly, where + QStringLiteral("La tabla es de solo lectura: no se pueden guardar cambios."));
    case SQLITE_CANTOPEN:
        throw EngineError(ErrFileNotFound, where + QStringLiteral("No se puede abrir el archivo de la tabla."));
    case SQLITE_FULL:
        throw EngineError(ErrGeneral, where + QStringLiteral("El disco está lleno."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EngineError(ErrTableOpen, where + QStringLiteral("La tabla está en uso por otro programa."));
    case SQLITE_IOERR:
        throw EngineError(ErrGeneral, where + QStringLiteral("Error de lectura o escritura del disco."));
    default:
        throw EngineError(ErrSql, where + detail);
    }
}

bool Session::passwordMatches(const QString &schema, const QString &path)
{
    QString salt, hash;
    try {
        Statement st(*this, QStringLiteral("SELECT clave, valor FROM %1.%2").arg(schema, QLatin1String(kMetaTable)));
        while (st.step()) {
            if (st.column(0).toString() == QLatin1String("sal"))
                salt = st.column(1).toString();
            else if (st.column(0).toString() == QLatin1String("clave"))
                hash = st.column(1).toString();
        }
    } catch (const EngineError &e) {
        if (e.code() == ErrSql)
            throw EngineError(ErrCorrupt, QStringLiteral("%1: el archivo no es una tabla válida.")
                                              .arg(QFileInfo(path).fileName()));
        throw EngineError(e.code(), QFileInfo(path).fileName() + QLatin1String(": ") + e.message());
    }
    if (hash.isEmpty())
        return true;   // unprotected table
    for (const QString &pw : std::as_const(passwords_))
        if (hashPassword(salt, pw) == hash)
            return true;
    return false;
}

QString Session::attach(const QString &folder, const QString &fileName)
{
    // Fast path: a file already attached under this spelling.
    const QString spelled = folder + QLatin1Char('\n') + fileName;
    if (auto known = resolved_.constFind(spelled); known != resolved_.cend()) {
        auto it = attached_.find(known.value());
        if (it != attached_.end()) {
            it->lastUse = ++useCounter_;
            return it->schema;
        }
    }
    const QString resolved = resolveFile(folder, fileName);
    QFileInfo fi(resolved);
    if (!fi.isFile())
        throw EngineError(ErrFileNotFound, QStringLiteral("No se encuentra el archivo de la tabla %1.").arg(resolved));
    const QString key = fi.absoluteFilePath();
    auto it = attached_.find(key);
    if (it != attached_.end()) {
        it->lastUse = ++useCounter_;
        return it->schema;
    }
    connection();
    if (attached_.size() >= kMaxAttached) {
        if (inTransaction())
            throw EngineError(ErrTooManyTables, QStringLiteral("Demasiadas tablas en una misma operación."));
        QString oldest;
        quint64 least = ~quint64(0);
        for (auto a = attached_.cbegin(); a != attached_.cend(); ++a)
            if (a->lastUse < least) {
                least = a->lastUse;
                oldest = a.key();
            }
        detach(oldest);
    }
    // A file keeps its schema name for the session's life, so prepared statements that
    // name it stay valid across a detach and a later attach.
    QString schema = schemaNames_.value(key);
    if (schema.isEmpty()) {
        schema = QStringLiteral("t%1").arg(++schemaCounter_);
        schemaNames_.insert(key, schema);
    }
    {
        Statement st(*this, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
        st.bind(1, key);
        st.step();
    }
    attached_.insert(key, {schema, ++useCounter_});
    resolved_.insert(spelled, key);
    try {
        if (!passwordMatches(schema, key))
            throw EngineError(ErrInvalidPassword,
                              QStringLiteral("Contraseña inválida: no es posible abrir la tabla %1.").arg(fi.fileName()));
        exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL;").arg(schema));
    } catch (...) {
        detach(key);
        throw;
    }
    return schema;
}

void Session::detach(const QString &path)
{
    auto it = attached_.find(path);
    if (it == attached_.end() || !db_)
        return;
    const QString schema = it->schema;
    attached_.erase(it);
    for (auto r = resolved_.begin(); r != resolved_.end();)
        r = r.value() == path ? resolved_.erase(r) : std::next(r);
    char *err = nullptr;
    sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(schema).toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
}

void Session::attachTablesOf(const QString &folder, const QString &sql)
{
    static const QRegularExpression ident(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QStringList files = QDir(folder).entryList({QStringLiteral("*.db"), QStringLiteral("*.DB"), QStringLiteral("*.Db"), QStringLiteral("*.dB")}, QDir::Files);
    QHash<QString, QString> byName;
    for (const QString &f : files)
        byName.insert(QFileInfo(f).completeBaseName().toUpper(), f);
    QSet<QString> done;
    for (auto m = ident.globalMatch(sql); m.hasNext();) {
        const QString word = m.next().captured().toUpper();
        if (done.contains(word))
            continue;
        done.insert(word);
        auto f = byName.constFind(word);
        if (f != byName.cend())
            attach(folder, f.value());
    }
}

// ---- transactions -------------------------------------------------------------------

void Session::begin()
{
    exec(QStringLiteral("SAVEPOINT sp%1").arg(txDepth_));
    ++txDepth_;
}

void Session::commit()
{
    if (txDepth_ == 0)
        return;
    exec(QStringLiteral("RELEASE sp%1").arg(txDepth_ - 1));
    --txDepth_;
}

void Session::rollback()
{
    if (txDepth_ == 0)
        return;
    --txDepth_;
    exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(txDepth_));
    if (txDepth_ == 0)
        emit rolledBack();
}

// ---- statements ---------------------------------------------------------------------

Statement::Statement(Session &s, const QString &sql) : s_(s)
{
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(s_.connection(), text.constData(), text.size(), &st_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st_);
        st_ = nullptr;
        s_.raise(rc);
    }
}

Statement::~Statement() { sqlite3_finalize(st_); }

void Statement::bind(const QString &name, const QVariant &value)
{
    const QByteArray n = name.startsWith(QLatin1Char(':')) ? name.toUtf8() : (":" + name.toUtf8());
    const int idx = sqlite3_bind_parameter_index(st_, n.constData());
    if (idx > 0)
        bind(idx, value);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(st_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(st_, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st_, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            const QByteArray b = value.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(st_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray b = value.toString().toUtf8();
            rc = sqlite3_bind_text(st_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        s_.raise(rc);
}

bool Statement::step()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    s_.raise(rc);
}

void Statement::reset()
{
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

int Statement::columnCount() const { return sqlite3_column_count(st_); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(st_, i)); }

QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st_, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)),
                                          sqlite3_column_bytes(st_, i)));
    case SQLITE_NULL:
    default:
        return QVariant();
    }
}

} // namespace eng
