/*
 * Keeps one SQLite connection per session, opened on a session file in a folder beside the data,
 * and attaches each table file to it under a schema name of its own so that one transaction can
 * span several files. Aliases map names to data folders and are read from and written to
 * motor.ini. Attaching a file checks its stored password hash against the session's passwords,
 * runs a quick integrity check (possibly computed ahead on background threads by checkAhead), and
 * clears journals and super-journals left by crashed programs. Transactions are nested savepoints;
 * every SQLite failure goes through fail, which turns the code into an EngineError naming the
 * tables and marks a transaction that SQLite dropped on its own as lost. Statement wraps one
 * prepared statement on the session's connection and reports its errors the same way.
 */
#include "data/engine/Session.h"
#include "data/engine/Dataset.h"
#include "data/engine/Table.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>

#include <atomic>

#include <sqlite3.h>

namespace eng {

namespace {

// Tables that createTable adds to every table file: key/value records (table name, salt, password
// hash), the field list and the index list, read back by tableDef and verifyAttached.
const char *kMetaTable = "_motor";
const char *kFieldsTable = "_motor_campos";
const char *kIndexesTable = "_motor_indices";

const QString kRepair = QStringLiteral("Repárelo con \"Reparar Base de Datos\" del menú Administración.");

// The stored code is the enumerator's position, and tableDef casts it straight back, so the order
// of FieldType is part of the file format.
int typeCode(FieldType t) { return static_cast<int>(t); }

// Raw helper for files the session does not hold (creation).
void rawExec(sqlite3 *db, const QString &sql, const QString &file)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo crear la tabla %1: %2.")
                                          .arg(file, sqliteReason(sqlite3_extended_errcode(db))));
}

// Deletes a file through SQLite's file layer, syncing its folder, as SQLite deletes journals.
void deleteFile(const QString &path)
{
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    vfs->xDelete(vfs, QFile::encodeName(path).constData(), 1);
}

// Another program's session holds its session file locked for as long as it runs.
bool sessionFileInUse(const QString &path)
{
    sqlite3 *db = nullptr;
    // A file that cannot even be opened is reported as not in use.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // No busy timeout is set here, so the exclusive lock is refused at once, with busy or locked,
    // while another connection keeps the file locked as claimSessionFile does.
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// SQLite's quick check of one file on a connection of its own (any thread): 0 sound,
// 1 damaged, -1 could not tell (a hot journal a read-only connection cannot roll back, a lock).
int quickCheck(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    int result = -1;
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            // Only the first row is read: quick_check returns the single row "ok" for a sound
            // file, otherwise rows describing the damage.
            if (rc == SQLITE_ROW)
                result = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0 ? 0 : 1;
        }
        sqlite3_finalize(st);
    }
    // Masking keeps the primary code; a corrupt or not-a-database code from the open, the prepare
    // or the step counts as damage, not as doubt.
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
        result = 1;
    sqlite3_close(db);
    return result;
}

// "la tabla TActos.DB", "las tablas TActos.DB, TPartes_Acto.DB", "las tablas".
QString whichTables(const QString &context)
{
    if (context.isEmpty())
        return QStringLiteral("las tablas");
    // A comma means several files, as txContext joins them.
    if (context.contains(QLatin1Char(',')))
        return QStringLiteral("las tablas ") + context;
    return QStringLiteral("la tabla ") + context;
}

QString capitalized(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

} // namespace

QString hashPassword(const QString &salt, const QString &password)
{
    // Salt and password joined by a colon, hashed with SHA-256 and written as 64 lowercase hex
    // characters; this is what createTable stores and verifyAttached compares.
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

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
    // Datasets hear of the session's end while the connection still exists; clearing the list
    // first means closeConnection calls none of them back.
    for (const QPointer<Dataset> &ds : std::as_const(datasets_))
        if (ds)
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
        // Keys are held upper-cased so that lookups ignore case, and the spelling is kept apart
        // for saving and listing.
        aliases_.insert(key.toUpper(), cfg.value(key).toString());
        aliasSpelling_.insert(key.toUpper(), key);
    }
}

bool Session::aliasExists(const QString &alias) const { return aliases_.contains(alias.toUpper()); }

void Session::addStandardAlias(const QString &alias, const QString &path, const QString &driver)
{
    if (alias.trimmed().isEmpty() || path.trimmed().isEmpty())
        throw EngineError(ErrGeneral, QStringLiteral("Alias o carpeta vacíos."));
    // The driver is only checked and never stored: every alias is just a folder.
    if (driver.compare(QLatin1String("PARADOX"), Qt::CaseInsensitive) != 0
        && driver.compare(QLatin1String("STANDARD"), Qt::CaseInsensitive) != 0)
        throw EngineError(ErrGeneral, QStringLiteral("Controlador desconocido: %1").arg(driver));
    if (aliasExists(alias))
        throw EngineError(ErrGeneral, QStringLiteral("El alias %1 ya existe.").arg(alias));
    // Held in memory only; saveConfig has to be called to write it to motor.ini.
    aliases_.insert(alias.toUpper(), QDir::cleanPath(QDir(path).absolutePath()));
    aliasSpelling_.insert(alias.toUpper(), alias);
}

void Session::saveConfig()
{
    if (!QDir().mkpath(configDir_))
        throw EngineError(ErrGeneral,
                          QStringLiteral("No se puede crear la carpeta de configuración %1.").arg(configDir_));
    QSettings cfg(QDir(configDir_).filePath(QStringLiteral("motor.ini")), QSettings::IniFormat);
    // Removing the whole group first drops entries no longer held, so the file mirrors aliases_
    // exactly.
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
    // Duplicates are ignored; verifyAttached tries every password held.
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
        // The loop runs over a copy, so datasets_ may change while datasets close.
        const QList<QPointer<Dataset>> open = datasets_;
        for (const QPointer<Dataset> &ds : open)
            if (ds)
                ds->close();
        closeConnection();
    }
    active_ = active;
}

void Session::setBusyTimeout(int milliseconds)
{
    // Also stored, so that openConnection applies it to a connection opened later.
    busyTimeout_ = milliseconds;
    if (db_)
        sqlite3_busy_timeout(db_, busyTimeout_);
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
    // The exact name first, then a case-insensitive match among the folder's entries ("tactos.db"
    // finds "TActos.DB"), else the path as given, which may not exist.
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
    // The name is checked first, so it cannot carry a path out of the folder.
    checkFileName(fileName);
    return QFileInfo(resolveFile(folder, fileName)).isFile();
}

void Session::checkFileName(const QString &fileName)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QString trimmed = fileName.trimmed();
    // Rejects empty names, "." and "..", either slash, NUL, a drive prefix such as "C:", and
    // absolute paths.
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName.contains(QChar(0)) || drive.match(fileName).hasMatch() || QDir::isAbsolutePath(fileName))
        throw EngineError(ErrGeneral,
                          QStringLiteral("Nombre de tabla no válido: \"%1\". Una tabla se nombra por su archivo "
                                         "dentro de la carpeta de datos.")
                              .arg(fileName));
}

QString Session::listedFile(const QString &folder, const QString &upperName)
{
    // One listing per folder, mapping each upper-cased name to its real spelling; it is dropped by
    // createTable, by opening or closing the connection, and by attachFile when a file is not
    // found.
    auto it = listings_.find(folder);
    if (it == listings_.end()) {
        QHash<QString, QString> names;
        for (const QString &e : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            names.insert(e.toUpper(), e);
        it = listings_.insert(folder, names);
    }
    return it->value(upperName);
}

void Session::createTable(const QString &folder, const TableDef &def, const QString &password)
{
    checkFileName(def.fileName);
    QDir().mkpath(folder);
    const QString existing = resolveFile(folder, def.fileName);
    // An existing file is replaced: detached from the session, then deleted together with its
    // rollback journal.
    if (QFileInfo(existing).exists()) {
        const QString key = QFileInfo(existing).absoluteFilePath();
        // A file the open transaction has attached cannot be detached, so the replacement is
        // refused instead.
        if (attached_.contains(key) && inTransaction())
            throw EngineError(ErrGeneral, QStringLiteral("No se puede reemplazar la tabla %1 durante una operación en curso.")
                                              .arg(def.fileName));
        detach(key);
        QFile::remove(existing);
        QFile::remove(existing + QLatin1String("-journal"));
    }
    // The stale listing is dropped so the new file is found by name.
    listings_.remove(folder);
    const QString path = QDir(folder).filePath(def.fileName);
    // A connection of its own, separate from the session's, closed by the Closer below on every
    // exit, thrown errors included.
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
        // An AutoInc field becomes INTEGER PRIMARY KEY AUTOINCREMENT, the table's rowid.
        if (f.type == FieldType::AutoInc)
            c += QLatin1String(" PRIMARY KEY AUTOINCREMENT");
        if (!f.defaultValue.isNull()) {
            QString d = f.defaultValue.toString();
            // The default goes in as a quoted text literal with its quotes doubled: O'Brien
            // becomes 'O''Brien'.
            d.replace(QLatin1Char('\''), QLatin1String("''"));
            c += QStringLiteral(" DEFAULT '%1'").arg(d);
        }
        cols << c;
    }
    // A table-level key is added unless the primary key is just the AutoInc field, which already
    // carries it: ["Id"] with Id AutoInc adds nothing, while ["Acto","Parte"] adds PRIMARY KEY
    // ("Acto","Parte").
    if (pk && !(pk->fields.size() == 1 && def.field(pk->fields.first())
                && def.field(pk->fields.first())->type == FieldType::AutoInc)) {
        QStringList q;
        for (const QString &f : pk->fields)
            q << quoted(f);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(q.join(QLatin1Char(',')));
    }
    // Everything up to the final COMMIT is one transaction; if a step throws, the connection
    // closes with it uncommitted.
    QString sql = QStringLiteral("BEGIN;CREATE TABLE %1 (%2);").arg(quoted(def.name), cols.join(QLatin1Char(',')));
    for (const IndexDef &ix : def.indexes) {
        // The primary index is already expressed in the table itself.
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

    // Int values are bound as integers, nulls as NULL and everything else as text.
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
    // A fresh random 64-bit salt in hex for each file, so the same password gives a different hash
    // in every table.
    const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
    insert("INSERT INTO _motor VALUES (?, ?)", {QStringLiteral("tabla"), def.name});
    insert("INSERT INTO _motor VALUES (?, ?)", {QStringLiteral("sal"), salt});
    insert("INSERT INTO _motor VALUES (?, ?)", {QStringLiteral("clave"), hashPassword(salt, password)});
    // pos keeps the field order, which tableDef restores with ORDER BY pos.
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
    // Attaching verifies the password and checks for damage before anything is read.
    const AttachedFile file = attachFile(folder, fileName);
    const QString &schema = file.schema;
    TableDef def;
    def.fileName = file.fileName;
    {
        Statement st(*this, QStringLiteral("SELECT valor FROM %1.%2 WHERE clave='tabla'").arg(schema, QLatin1String(kMetaTable)),
                     file.fileName);
        if (st.step())
            def.name = st.column(0).toString();
    }
    {
        Statement st(*this, QStringLiteral("SELECT nombre, tipo, tamanio, defecto FROM %1.%2 ORDER BY pos")
                                .arg(schema, QLatin1String(kFieldsTable)), file.fileName);
        while (st.step())
            def.fields.append({st.column(0).toString(), static_cast<FieldType>(st.column(1).toInt()),
                               st.column(2).toInt(), st.column(3)});
    }
    {
        Statement st(*this, QStringLiteral("SELECT nombre, campos, unico, primario FROM %1.%2")
                                .arg(schema, QLatin1String(kIndexesTable)), file.fileName);
        while (st.step())
            def.indexes.append({st.column(0).toString(), st.column(1).toString().split(QLatin1Char(';')),
                                st.column(2).toInt() != 0, st.column(3).toInt() != 0});
    }
    // A file without its table name or its fields is treated as damaged.
    if (def.name.isEmpty() || def.fields.isEmpty())
        throw EngineError(ErrCorrupt, QStringLiteral("El archivo %1 no es una tabla válida.").arg(def.fileName));
    return def;
}

// ---- connection ---------------------------------------------------------------------

sqlite3 *Session::connection()
{
    if (!db_)
        throw EngineError(ErrGeneral, QStringLiteral("La sesión %1 no tiene ninguna tabla abierta.").arg(name_));
    return db_;
}

void Session::openConnection(const QString &dataFolder)
{
    // An inactive session refuses to open a connection; setActive(false) closes one.
    if (!active_)
        throw EngineError(ErrGeneral, QStringLiteral("La sesión %1 no está activa.").arg(name_));
    // The session file lives with the data: the super-journal that makes a commit over
    // several table files atomic is written beside it.
    QString dir = QDir(dataFolder).filePath(kSessionFolder);
    if (!QDir().mkpath(dir)) {
        // A folder nobody may write in holds tables nobody can change either.
        dir = configDir_;
        QDir().mkpath(dir);
    }
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString base = name_;
    // Each character outside letters, digits, '_' and '-' becomes '_': "Mi Sesión" gives
    // "Mi_Sesi_n".
    base.replace(unsafe, QStringLiteral("_"));
    // A second program running a session of the same name takes the next free file.
    for (int n = 1; n <= 64 && !db_; ++n) {
        // Tried in order: base.db, base-2.db, up to base-64.db; the loop stops once
        // claimSessionFile has set db_.
        const QString file = n == 1 ? base + QLatin1String(".db") : QStringLiteral("%1-%2.db").arg(base).arg(n);
        if (claimSessionFile(QDir(dir).filePath(file)))
            mainPath_ = QDir(dir).filePath(file);
    }
    if (!db_)
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo abrir la sesión del motor en %1.").arg(dir));
    sqlite3_busy_timeout(db_, busyTimeout_);
    // Makes LIKE compare letters with their case.
    sqlite3_exec(db_, "PRAGMA case_sensitive_like=ON;", nullptr, nullptr, nullptr);
    listings_.clear();
    // The generation rises whenever the connection opens or closes or a file is attached or
    // detached.
    ++generation_;
}

bool Session::claimSessionFile(const QString &path)
{
    // A second attempt follows only after a damaged or unreadable file has been removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) {
            // Extended codes are turned on, so rc is masked with 0xff before it is compared with
            // the primary codes.
            sqlite3_extended_result_codes(db, 1);
            // Locked for the connection's life: the super-journals named after this file are
            // known to be ours, and a second program is told to take another file.
            rc = sqlite3_exec(db,
                              "PRAGMA main.locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                              "SELECT count(*) FROM main.sqlite_schema; COMMIT;",
                              nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            db_ = db;
            return true;
        }
        sqlite3_close(db);
        // Busy or locked means another program holds this file, and the caller moves on to the
        // next name.
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            return false;
        // Damaged or unreadable: the session file holds nothing of value, so it is made anew.
        QFile::remove(path);
        QFile::remove(path + QLatin1String("-journal"));
    }
    return false;
}

void Session::closeConnection()
{
    // Background checks are joined first, and their pending results are discarded with them.
    joinChecks();
    if (!db_)
        return;
    // Every statement goes before the connection, which then releases every file at once.
    const QList<QPointer<Dataset>> all = datasets_;
    for (const QPointer<Dataset> &ds : all)
        if (ds)
            ds->connectionClosing();
    // close_v2 defers the actual close until any statement still unfinalized is finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    mainPath_.clear();
    attached_.clear();
    resolved_.clear();
    listings_.clear();
    // Closing drops any open transaction, so its depth, its lost mark and its written files are
    // reset.
    txDepth_ = 0;
    txLost_ = false;
    txFiles_.clear();
    ++generation_;
}

qint64 Session::lastInsertRowid() { return sqlite3_last_insert_rowid(connection()); }

int Session::changes() { return sqlite3_changes(connection()); }

void Session::exec(const QString &sql, const QString &context)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(connection(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it.
    const QString detail = QString::fromUtf8(err ? err : "");
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        fail(sqlite3_extended_errcode(db_), detail, context);
}

void Session::raise(int rc, const QString &context)
{
    // Without a connection, the code passed in supplies the message.
    fail(db_ ? sqlite3_extended_errcode(db_) : rc,
         db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc)), context);
}

void Session::noteFailure()
{
    if (!db_)
        return;
    const bool autocommit = sqlite3_get_autocommit(db_) != 0;
    if (txDepth_ > 0 && autocommit) {
        // SQLite rolled the whole transaction back by itself (full disk, I/O error, ...): no
        // savepoint is left to roll back to, and nothing more may be written in it.
        txLost_ = true;
    } else if (txDepth_ == 0 && !autocommit) {
        // Nothing the engine did not begin stays open.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Session::fail(int ext, const QString &detail, const QString &context)
{
    // Transaction state is settled before the throw, so a caller that catches the error finds it
    // accurate.
    noteFailure();
    const QString tables = whichTables(context);
    // Decides singular or plural wording; an empty context means "las tablas".
    const bool several = context.isEmpty() || context.contains(QLatin1Char(','));
    // Every case throws; the primary code chooses the kind of error and the extended code refines
    // it.
    switch (ext & 0xff) {
    case SQLITE_CONSTRAINT:
        // Only unique and primary-key violations are key violations; other constraints, such as
        // NOT NULL, report SQLite's own detail.
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw EngineError(ErrKeyViolation, QStringLiteral("Violación de clave: el valor ya existe en %1.").arg(tables));
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo guardar en %1: %2").arg(tables, detail));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw EngineError(ErrCorrupt, QStringLiteral("El archivo de %1 está dañado.\r%2").arg(tables, kRepair));
    case SQLITE_READONLY:
        // The file was deleted or replaced under the open connection.
        if (ext == SQLITE_READONLY_DBMOVED)
            throw EngineError(ErrFileNotFound,
                              QStringLiteral("El archivo de %1 fue borrado o reemplazado mientras estaba abierto: "
                                             "el cambio no se guardó.")
                                  .arg(tables));
        throw EngineError(ErrReadOnly, capitalized(QStringLiteral("%1 %2 de solo lectura: no se pueden guardar cambios.")
                                                       .arg(tables, several ? QStringLiteral("son") : QStringLiteral("es"))));
    case SQLITE_CANTOPEN:
        throw EngineError(ErrFileNotFound, QStringLiteral("No se puede abrir el archivo de %1.").arg(tables));
    case SQLITE_FULL:
        throw EngineError(ErrGeneral, QStringLiteral("El disco está lleno: no se pudo guardar en %1.").arg(tables));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EngineError(ErrTableOpen, capitalized(QStringLiteral("%1 %2 en uso por otro programa.")
                                                        .arg(tables, several ? QStringLiteral("están") : QStringLiteral("está"))));
    case SQLITE_IOERR:
        throw EngineError(ErrGeneral, QStringLiteral("Error de lectura o escritura del disco en %1.").arg(tables));
    case SQLITE_ERROR:   // a statement of the program's own that SQLite refused
        throw EngineError(ErrSql, context.isEmpty() ? detail : QStringLiteral("%1 (%2)").arg(detail, context));
    default:
        throw EngineError(ErrGeneral, QStringLiteral("No se pudo completar la operación en %1: %2.")
                                          .arg(tables, sqliteReason(ext)));
    }
}

// ---- attaching ----------------------------------------------------------------------

QString Session::attach(const QString &folder, const QString &fileName) { return attachFile(folder, fileName).schema; }

AttachedFile Session::attachFile(const QString &folder, const QString &fileName)
{
    // Fast path: a file already attached under this spelling.
    const QString spelled = folder + QLatin1Char('\n') + fileName;
    // resolved_ maps a spelling to the file's absolute path; a hit is used only while that path is
    // still attached.
    if (auto known = resolved_.constFind(spelled); known != resolved_.cend()) {
        auto it = attached_.constFind(known.value());
        if (it != attached_.cend())
            return it.value();
    }
    checkFileName(fileName);
    if (!db_) {
        // begin with no connection only counts depth, so a file attached now would not be part of
        // that transaction.
        if (inTransaction())   // a transaction begun before any table was open writes nothing
            throw EngineError(ErrGeneral, QStringLiteral("No se puede abrir la tabla %1 durante una operación en curso: "
                                                         "las tablas se abren antes de comenzarla.")
                                              .arg(fileName));
        // The connection is opened lazily, with its session file in the folder of the first table
        // opened.
        openConnection(folder);
    }
    QFileInfo fi(QDir(folder).filePath(fileName));
    if (!fi.isFile()) {
        // Case-insensitive fallback through a fresh listing when the exact spelling is not a file.
        listings_.remove(folder);   // the folder may have changed since it was listed
        const QString listed = listedFile(folder, fileName.toUpper());
        if (!listed.isEmpty())
            fi = QFileInfo(QDir(folder).filePath(listed));
    }
    if (!fi.isFile())
        throw EngineError(ErrFileNotFound, QStringLiteral("No se encuentra el archivo de la tabla %1 en %2.")
                                               .arg(fileName, QDir::toNativeSeparators(folder)));
    // The absolute path is the file's identity: two spellings of one file share one attachment.
    const QString key = fi.absoluteFilePath();
    if (auto it = attached_.constFind(key); it != attached_.cend()) {
        resolved_.insert(spelled, key);
        return it.value();
    }
    // SQLite cannot attach a database inside a transaction, whether the engine began it or not.
    if (txDepth_ > 0 || !sqlite3_get_autocommit(db_))
        throw EngineError(ErrGeneral, QStringLiteral("No se puede abrir la tabla %1 durante una operación en curso: "
                                                     "las tablas se abren antes de comenzarla.")
                                          .arg(fi.fileName()));
    // The limit is queried (-1 leaves it unchanged) rather than assumed.
    if (attached_.size() >= sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1))
        throw EngineError(ErrTooManyTables, QStringLiteral("Demasiadas tablas abiertas a la vez: no se puede abrir %1.")
                                                .arg(fi.fileName()));
    // A file keeps its schema name for the session's life, so prepared statements that name
    // it stay valid when it is attached again.
    QString schema = schemaNames_.value(key);
    if (schema.isEmpty()) {
        // Schema names are t1, t2, ... in order of first attachment.
        schema = QStringLiteral("t%1").arg(++schemaCounter_);
        schemaNames_.insert(key, schema);
    }
    {
        Statement st(*this, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), fi.fileName());
        // The path is bound as a parameter, so it needs no quoting.
        st.bind(1, key);
        st.step();
    }
    const AttachedFile file{schema, key, folder, fi.fileName()};
    attached_.insert(key, file);
    ++generation_;
    try {
        verifyAttached(file);
        removeLeftoverJournal(file);
    } catch (...) {
        // A file that fails verification is detached again, so it never stays attached unverified.
        detach(key);
        throw;
    }
    resolved_.insert(spelled, key);
    // Only now that a file is attached and verified is any super-journal it no longer needs
    // removed.
    sweepSuperJournals();
    return file;
}

void Session::verifyAttached(const AttachedFile &file)
{
    // Reading the file's own records resolves a hot journal a crash left beside it.
    QString salt, hash;
    try {
        Statement st(*this, QStringLiteral("SELECT clave, valor FROM %1.%2").arg(file.schema, QLatin1String(kMetaTable)),
                     file.fileName);
        while (st.step()) {
            if (st.column(0).toString() == QLatin1String("sal"))
                salt = st.column(1).toString();
            else if (st.column(0).toString() == QLatin1String("clave"))
                hash = st.column(1).toString();
        }
    } catch (const EngineError &e) {
        // A statement error here means the _motor table is missing: the file is not one of the
        // engine's.
        if (e.code() == ErrSql)
            throw EngineError(ErrCorrupt, QStringLiteral("El archivo %1 no es una tabla válida.").arg(file.fileName));
        throw;
    }
    // Fail closed: a table without its password record is not opened.
    if (salt.isEmpty() || hash.isEmpty())
        throw EngineError(ErrInvalidPassword,
                          QStringLiteral("La tabla %1 no tiene su registro de contraseña: no es posible abrirla.\r%2")
                              .arg(file.fileName, kRepair));
    bool matches = false;
    for (const QString &pw : std::as_const(passwords_))
        matches = matches || hashPassword(salt, pw) == hash;
    if (!matches)
        throw EngineError(ErrInvalidPassword,
                          QStringLiteral("Contraseña inválida: no es posible abrir la tabla %1.").arg(file.fileName));
    // Damage anywhere in the file is found now and named, not at some later write.
    if (damaged(file))
        throw EngineError(ErrCorrupt, QStringLiteral("El archivo de la tabla %1 está dañado.\r%2").arg(file.fileName, kRepair));
    // A file another program left in another journal mode comes back to the rollback journal
    // that multi-file commits need.
    // Room in memory for a whole table of many years (pages are only kept as they are read),
    // so its cost does not grow with its size.
    exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.cache_size=-16384").arg(file.schema), file.fileName);
}

void Session::checkAhead(const QString &folder, const QStringList &fileNames)
{
    // In the order given (the order they will be opened in), shared among as many threads as
    // the machine runs at once: the first tables are ready while the others are still checked.
    QList<QFileInfo> files;
    for (const QString &name : fileNames) {
        checkFileName(name);
        const QFileInfo fi(resolveFile(folder, name));
        // Files that are missing, already attached or already queued are left out.
        if (fi.isFile() && !attached_.contains(fi.absoluteFilePath()) && !checks_.contains(fi.absoluteFilePath()))
            files << fi;
    }
    if (files.isEmpty())
        return;
    // Each entry pairs a file's path with the promise for its result; the list is shared by all
    // threads.
    auto work = std::make_shared<std::vector<std::pair<QByteArray, std::promise<int>>>>();
    for (const QFileInfo &fi : std::as_const(files)) {
        work->emplace_back(QFile::encodeName(fi.absoluteFilePath()), std::promise<int>());
        // The file's size and modification time are recorded now so that damaged can tell whether
        // the file changed after it was checked.
        checks_.insert(fi.absoluteFilePath(), {work->back().second.get_future().share(), fi.size(), fi.lastModified()});
    }
    // A shared atomic counter hands out indexes: each thread takes the next file until the list
    // runs out.
    auto next = std::make_shared<std::atomic<size_t>>(0);
    // No more threads than files: with 8 cores and 3 files, 3 threads; with 20 files, 8 threads.
    const int threads = qBound(1, QThread::idealThreadCount(), int(files.size()));
    for (int t = 0; t < threads; ++t)
        checkers_.emplace_back([work, next] {
            for (size_t i = (*next)++; i < work->size(); i = (*next)++)
                (*work)[i].second.set_value(quickCheck((*work)[i].first));
        });
}

bool Session::damaged(const AttachedFile &file)
{
    const auto it = checks_.find(file.path);
    if (it != checks_.end()) {
        const AheadCheck check = it.value();
        // Each result is used once; erasing it means a later attach checks the file afresh.
        checks_.erase(it);
        // Blocks until the background check of this file has finished.
        const int result = check.result.get();
        const QFileInfo now(file.path);
        // A result stands only for the file it was found on.
        if (result >= 0 && now.size() == check.size && now.lastModified() == check.modified)
            return result == 1;
    }
    Statement st(*this, QStringLiteral("PRAGMA %1.quick_check").arg(file.schema), file.fileName);
    // No row, or a first row other than "ok", counts as damaged.
    return !st.step() || st.column(0).toString() != QLatin1String("ok");
}

void Session::joinChecks()
{
    // Waits for every background check; closeConnection calls this before closing.
    for (std::thread &t : checkers_)
        if (t.joinable())
            t.join();
    checkers_.clear();
    checks_.clear();
}

void Session::removeLeftoverJournal(const AttachedFile &file)
{
    const QString journal = file.path + QLatin1String("-journal");
    if (!QFileInfo::exists(journal))
        return;
    // A hot journal was rolled back when the file was read; what is left belongs to no
    // transaction (a header never completed, or a commit that had passed). Holding the
    // table's write lock proves no other program is writing it right now.
    const QByteArray lock = QStringLiteral("BEGIN; DELETE FROM %1.%2 WHERE 0;").arg(file.schema, QLatin1String(kMetaTable)).toUtf8();
    // DELETE ... WHERE 0 changes nothing but takes the write lock on that file; the journal is
    // deleted only if it still exists once the lock is held.
    if (sqlite3_exec(db_, lock.constData(), nullptr, nullptr, nullptr) == SQLITE_OK && QFileInfo::exists(journal))
        deleteFile(journal);
    // Always rolled back, releasing the lock whether or not it was taken.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Session::sweepSuperJournals()
{
    if (mainPath_.isEmpty())
        return;
    const QDir dir = QFileInfo(mainPath_).dir();
    // Super-journals are named after the session file that wrote them, followed by "-mj".
    const QStringList supers = dir.entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden | QDir::System);
    QHash<QString, bool> inUse;
    for (const QString &name : supers) {
        // The owner is the name before the last "-mj": for "S.db-mjX" it is "S.db" in the same
        // folder.
        const QString owner = dir.filePath(name.left(name.lastIndexOf(QLatin1String("-mj"))));
        if (owner != mainPath_) {
            auto it = inUse.constFind(owner);
            if (it == inUse.cend())
                it = inUse.insert(owner, sessionFileInUse(owner));
            if (it.value())
                continue;   // a running program's commit may need it
        }
        // A super-journal is needed while one of the journals it lists exists.
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // A super-journal holds the paths of its journals, separated by NUL bytes.
        const QList<QByteArray> children = f.readAll().split('\0');
        f.close();
        bool needed = false;
        for (const QByteArray &child : children)
            needed = needed || (!child.isEmpty() && QFileInfo::exists(QFile::decodeName(child)));
        if (!needed)
            deleteFile(dir.filePath(name));
    }
}

QList<AttachedFile> Session::attachNamed(const QString &folder, const QStringList &upperWords)
{
    // The connection is opened lazily, but not inside a transaction.
    if (!db_ && !inTransaction())
        openConnection(folder);
    if (!db_)
        return {};
    QList<AttachedFile> files;
    for (const QString &word : upperWords) {
        // Each word W is tried as the file "W.DB" in the folder listing, ignoring case; words that
        // name no file are skipped.
        const QString file = listedFile(folder, word + QLatin1String(".DB"));
        if (!file.isEmpty())
            files << attachFile(folder, file);
    }
    return files;
}

void Session::attachTablesOf(const QString &folder, const QString &sql)
{
    static const QRegularExpression ident(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QStringList words;
    // Every identifier-like word is collected once, upper-cased: "SELECT * FROM TActos" gives
    // SELECT, FROM, TACTOS.
    for (auto m = ident.globalMatch(sql); m.hasNext();) {
        const QString word = m.next().captured().toUpper();
        if (!words.contains(word))
            words << word;
    }
    attachNamed(folder, words);
}

void Session::checkStillThere(const QString &schema)
{
    // Only outside a transaction, where attaching is allowed.
    if (!db_ || inTransaction())
        return;
    int moved = 0;
    if (sqlite3_file_control(db_, schema.toUtf8().constData(), SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || !moved)
        return;
    for (auto it = attached_.cbegin(); it != attached_.cend(); ++it)
        if (it->schema == schema) {
            const AttachedFile file = it.value();
            detach(file.path);
            // Reattached under the same schema name, which schemaNames_ keeps for the session's
            // life.
            attachFile(file.folder, file.fileName);
            return;
        }
}

void Session::releaseFiles()
{
    if (!db_ || inTransaction())
        return;
    QSet<QString> inUse;
    // Only files of active Table datasets are kept; every other attached file is detached.
    for (const QPointer<Dataset> &ds : std::as_const(datasets_))
        if (auto *t = qobject_cast<Table *>(ds.data()); t && t->isActive())
            inUse.insert(t->filePath());
    for (const QString &path : attached_.keys())
        if (!inUse.contains(path))
            detach(path);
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
    sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(schema).toUtf8().constData(), nullptr, nullptr, nullptr);
    ++generation_;
}

quint64 Session::dataVersion(const QString &schema)
{
    unsigned int version = 0;
    if (db_)
        sqlite3_file_control(db_, schema.toUtf8().constData(), SQLITE_FCNTL_DATA_VERSION, &version);
    // The high 32 bits count this session's own writes and rollbacks, the low 32 are SQLite's data
    // version for the file: 2 local changes and version 5 give (2 << 32) + 5 = 8589934597.
    return (quint64(localVersions_.value(schema)) << 32) + version;
}

void Session::noteWrite(const QString &schema)
{
    // When a transaction is open, the written file is recorded so that a failed commit can name
    // it.
    ++localVersions_[schema];
    if (txDepth_ > 0)
        for (const AttachedFile &f : std::as_const(attached_))
            if (f.schema == schema)
                txFiles_.insert(f.fileName);
}

QString Session::txContext() const
{
    // Sorted and joined with ", ", for example "TActos.DB, TPartes_Acto.DB", which whichTables
    // reads as several tables.
    QStringList files(txFiles_.cbegin(), txFiles_.cend());
    files.sort(Qt::CaseInsensitive);
    return files.join(QLatin1String(", "));
}

// ---- transactions -------------------------------------------------------------------

void Session::begin()
{
    if (txLost_)
        throw EngineError(ErrGeneral, QStringLiteral("La operación en curso fue anulada por un error anterior."));
    if (!db_) {
        ++txDepth_;   // no table is open, so nothing can be written in it
        return;
    }
    if (txDepth_ == 0) {
        // A transaction the engine did not begin is rolled back before the outermost savepoint
        // opens.
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        txFiles_.clear();
    }
    // Savepoints are named by depth: sp0 outermost, sp1 inside it, and so on; outside a
    // transaction sp0 starts one.
    exec(QStringLiteral("SAVEPOINT sp%1").arg(txDepth_));
    ++txDepth_;
}

void Session::commit()
{
    if (txDepth_ == 0)
        return;
    if (!db_) {
        --txDepth_;
        return;
    }
    if (txLost_)   // the caller went on after the error: this transaction stays undone
        throw EngineError(ErrGeneral, QStringLiteral("La operación no se guardó: un error anterior la anuló."));
    // Releasing sp0 commits the whole transaction, so only then does an error name every file
    // written.
    exec(QStringLiteral("RELEASE sp%1").arg(txDepth_ - 1), txDepth_ == 1 ? txContext() : QString());
    --txDepth_;
}

void Session::rollback()
{
    if (txDepth_ == 0)
        return;
    --txDepth_;
    if (!db_)
        return;
    if (!txLost_) {
        // ROLLBACK TO leaves the savepoint open, so it is released too to end this level.
        const QByteArray sql = QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(txDepth_).toUtf8();
        // If the outermost undo fails while a transaction is still open, a plain ROLLBACK ends it.
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK && txDepth_ == 0
            && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // The lost mark is cleared only when the outermost level has been rolled back.
    if (txDepth_ == 0)
        txLost_ = false;
    afterRollback();
}

void Session::afterRollback()
{
    // Every file's version changes, so each dataset sees that its data may differ.
    for (auto it = localVersions_.begin(); it != localVersions_.end(); ++it)
        ++it.value();
    // Direct calls, never through a signal: each dataset re-reads what the rollback undid.
    const QList<QPointer<Dataset>> all = datasets_;
    for (const QPointer<Dataset> &ds : all) {
        if (!ds)
            continue;
        try {
            ds->sessionRolledBack();
        } catch (...) {
            // The dataset keeps its rows; a later refresh reads them again.
        }
    }
    emit rolledBack();
}

// ---- statements ---------------------------------------------------------------------

Statement::Statement(Session &s, const QString &sql, const QString &context) : s_(s), context_(context)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(s_.connection(), text.constData(), text.size(), &st_, nullptr);
    if (rc != SQLITE_OK) {
        // Finalizing a null statement does nothing, so the handle is cleared either way before
        // raise throws.
        sqlite3_finalize(st_);
        st_ = nullptr;
        s_.raise(rc, context_);
    }
}

Statement::~Statement() { sqlite3_finalize(st_); }

void Statement::bind(const QString &name, const QVariant &value)
{
    // The name may come with or without its colon: "p_razon" is looked up as ":p_razon".
    const QByteArray n = name.startsWith(QLatin1Char(':')) ? name.toUtf8() : (":" + name.toUtf8());
    const int idx = sqlite3_bind_parameter_index(st_, n.constData());
    // A name the statement does not contain is silently skipped.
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
            // Every integer type, Bool included as 0 or 1, is bound as a 64-bit integer.
            rc = sqlite3_bind_int64(st_, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st_, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            // Dates are stored as ISO text, "yyyy-MM-dd".
            const QByteArray b = value.toDate().toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since b goes out of scope right after.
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
        s_.raise(rc, context_);
}

bool Statement::step()
{
    // Once the transaction is lost, writes are refused but reads still run.
    if (s_.transactionLost() && !readOnly())
        throw EngineError(ErrGeneral, QStringLiteral("La operación en curso fue anulada por un error anterior: "
                                                     "no se guardó nada de ella."));
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const int ext = sqlite3_extended_errcode(sqlite3_db_handle(st_));
    const QString detail = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st_)));
    // Reset before anything else: a failed statement must not keep its write open.
    sqlite3_reset(st_);
    // fail always throws, so step never returns after an error.
    s_.fail(ext, detail, context_);
}

void Statement::reset()
{
    sqlite3_reset(st_);
    // Bindings are cleared as well, so values left from the last run are not reused.
    sqlite3_clear_bindings(st_);
}

bool Statement::readOnly() const { return sqlite3_stmt_readonly(st_) != 0; }

int Statement::columnCount() const { return sqlite3_column_count(st_); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(st_, i)); }

QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER:
        // Integers come back as qlonglong, whatever type was bound.
        return QVariant(qlonglong(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st_, i));
    case SQLITE_TEXT:
        // Text is read with its byte count.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st_, i)),
                                          sqlite3_column_bytes(st_, i)));
    case SQLITE_NULL:
    default:
        // NULL, and any other type such as BLOB, comes back as an invalid QVariant.
        return QVariant();
    }
}

} // namespace eng
