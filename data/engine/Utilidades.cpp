/*
 * Checks and rebuilds one table file, an SQLite database holding the table plus the engine's own
 * records (_motor, _motor_campos, _motor_indices). verifyTableFile runs SQLite's integrity check
 * and reads those records, returning a report of problems. It throws when the disk or a lock kept
 * the file from being checked. rebuildTableFile first copies the file (and any journal) to its
 * backup place, then creates an empty file from the definition in a work folder. Reader copies
 * every readable row into it, while two SetAside files collect key violations and unreadable or
 * implausible rows; the new file then replaces the old one by a rename. Db and Stmt close and
 * finalise their SQLite handles on every return path.
 */
#include "data/engine/Utilidades.h"
#include "data/engine/Archivos.h"
#include "data/engine/Errors.h"
#include "data/engine/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <limits>
#include <memory>

#include <sqlite3.h>

namespace eng {

namespace {

// Paths shown in messages use the platform's separators.
QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// A failure of the disk or of a lock, not of what the file holds: the file could not be
// checked, which is not the same as finding it damaged.
bool diskFailure(int ext)
{
    // Extended result codes keep the primary code in the low byte, so masking lets e.g.
    // SQLITE_IOERR_READ count as SQLITE_IOERR.
    switch (ext & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

// A connection that closes itself.
struct Db {
    // Callers may close this early and set it to null; sqlite3_close_v2 on null does nothing, so
    // the destructor stays harmless.
    sqlite3 *db = nullptr;
    ~Db() { sqlite3_close_v2(db); }
    bool open(const QString &path, int flags)
    {
        // On failure SQLite usually still allocates a handle, so error() and code() can report
        // why; the destructor closes it either way.
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_extended_result_codes(db, 1);
        return rc == SQLITE_OK;
    }
    QString error() const { return db ? sqliteReason(sqlite3_extended_errcode(db)) : QStringLiteral("sin conexión"); }
    // Without a connection the code is SQLITE_CANTOPEN, which diskFailure counts as a disk failure
    // rather than damage.
    int code() const { return db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN; }
    bool exec(const QString &sql) const
    {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

// A statement that finalises itself.
struct Stmt {
    sqlite3_stmt *st = nullptr;
    int rc = SQLITE_OK;
    Stmt(sqlite3 *db, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        // A prepare failure is kept in rc. ok() also checks st, because SQL holding no statement
        // prepares as OK with a null st.
        rc = sqlite3_prepare_v2(db, text.constData(), text.size(), &st, nullptr);
    }
    ~Stmt() { sqlite3_finalize(st); }
    bool ok() const { return rc == SQLITE_OK && st; }
    QString text(int i) const
    {
        // Text is fetched before its byte count, the order SQLite requires; a NULL column gives an
        // empty string.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    }
};

void removeWithCompanions(const QString &path)
{
    // Missing files are simply not removed; the result of each remove is ignored.
    QFile::remove(path);
    for (const QString &c : sqliteCompanions(path))
        QFile::remove(c);
}

// A file of rows set aside, made when the first row comes.
class SetAside {
public:
    // Any file left at this path by an earlier run is removed now. A rebuild with no rows to set
    // aside therefore leaves no file, because the file is only created on the first add.
    SetAside(const QString &path, const QString &table, const QString &columns, int count)
        : path_(path), table_(table), columns_(columns), count_(count)
    {
        removeWithCompanions(path_);
    }
    ~SetAside() { sqlite3_finalize(insert_); }

    // Binds the row's values through `bind` and stores it.
    bool add(const std::function<void(sqlite3_stmt *)> &bind, QString *error)
    {
        // The file, its table and its insert statement are made lazily, on the first row.
        if (!db_.db && !start(error))
            return false;
        // Reset and cleared bindings keep the previous row's values out of parameters that `bind`
        // leaves unset.
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        bind(insert_);
        if (sqlite3_step(insert_) != SQLITE_DONE) {
            *error = QStringLiteral("No se pudo escribir %1: %2").arg(shown(path_), db_.error());
            return false;
        }
        ++rows_;
        return true;
    }
    bool finish(QString *error)
    {
        // No row was ever added, so there is no file and nothing to commit.
        if (!db_.db)
            return true;
        // Nulled after finalising so the destructor does not finalise it a second time.
        sqlite3_finalize(insert_);
        insert_ = nullptr;
        // Every row added since the BEGIN in start becomes durable in this one commit.
        if (!db_.exec(QStringLiteral("COMMIT"))) {
            *error = QStringLiteral("No se pudo escribir %1: %2").arg(shown(path_), db_.error());
            return false;
        }
        return true;
    }
    qint64 rows() const { return rows_; }

private:
    bool start(QString *error)
    {
        QStringList marks;
        for (int i = 0; i < count_; ++i)
            marks << QStringLiteral("?");
        // Open, BEGIN, CREATE TABLE and prepare are all required; the first failure stops the
        // chain. count_ marks are built, e.g. 4 gives INSERT INTO t VALUES (?,?,?,?), so count_
        // must match the columns in columns_.
        if (!db_.open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
            || !db_.exec(QStringLiteral("BEGIN; CREATE TABLE %1 (%2);").arg(quoted(table_), columns_))
            || sqlite3_prepare_v2(db_.db,
                                  QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                      .arg(quoted(table_), marks.join(QLatin1Char(',')))
                                      .toUtf8()
                                      .constData(),
                                  -1, &insert_, nullptr)
                   != SQLITE_OK) {
            *error = QStringLiteral("No se pudo crear %1: %2").arg(shown(path_), db_.error());
            return false;
        }
        return true;
    }

    QString path_, table_, columns_;
    int count_;
    Db db_;
    sqlite3_stmt *insert_ = nullptr;
    qint64 rows_ = 0;
};

// Reads a damaged table row by row in key order. A row that cannot be read ends the scan; the
// reader then seeks forward (1, 2, 4 … keys on) to a key from which reading works again and back
// (halving) to the first such key, and goes on from there: a damaged page costs its own rows
// only.
class Reader {
public:
    Reader(sqlite3 *db, const QString &select) : db_(db)
    {
        // Three forms of one select: scan_ reads every row from a key on, probe_ tests whether
        // reading can start at a key, one_ fetches a single key.
        scan_ = std::make_unique<Stmt>(db, select + QLatin1String(" WHERE rowid >= ?1 ORDER BY rowid"));
        probe_ = std::make_unique<Stmt>(db, select + QLatin1String(" WHERE rowid >= ?1 ORDER BY rowid LIMIT 1"));
        one_ = std::make_unique<Stmt>(db, select + QLatin1String(" WHERE rowid = ?1"));
    }
    bool ok() const { return scan_->ok() && probe_->ok() && one_->ok(); }

    // Calls `row` for every readable row (the statement positioned on it, column 0 the rowid)
    // and `lost` for every stretch of keys that could not be read. Stops when a callback does.
    bool run(const std::function<bool(sqlite3_stmt *)> &row, const std::function<bool(qint64, qint64)> &lost)
    {
        // Starting at the lowest possible key makes the first scan read the whole table.
        qint64 from = std::numeric_limits<qint64>::min();
        for (;;) {
            sqlite3_reset(scan_->st);
            sqlite3_bind_int64(scan_->st, 1, from);
            int rc;
            while ((rc = sqlite3_step(scan_->st)) == SQLITE_ROW) {
                const qint64 key = sqlite3_column_int64(scan_->st, 0);
                if (key < from) {   // out of order: a damaged page read as rows
                    rc = SQLITE_CORRUPT;
                    break;
                }
                if (!row(scan_->st))
                    return false;
                // No key follows the largest one, and from = key + 1 would overflow here.
                if (key == std::numeric_limits<qint64>::max())
                    return true;
                // A later rescan resumes just after the last row that was read.
                from = key + 1;
            }
            sqlite3_reset(scan_->st);
            // DONE means the end of the table was reached cleanly. Any other code, including the
            // forced SQLITE_CORRUPT, leads to the search below.
            if (rc == SQLITE_DONE)
                return true;
            // Forward by doubling steps to a key where reading works, then back to the first.
            qint64 bad = from, good = 0;
            bool found = false;
            // The step stops at the largest key instead of overflowing when doubled.
            for (qint64 step = 1;; step = step > std::numeric_limits<qint64>::max() / 2 ? std::numeric_limits<qint64>::max() : step * 2) {
                // from + step is capped at the largest key for the same reason.
                const qint64 at = from > std::numeric_limits<qint64>::max() - step ? std::numeric_limits<qint64>::max() : from + step;
                if (readsFrom(at)) {
                    good = at;
                    found = true;
                    break;
                }
                bad = at;
                // The top of the key range was reached with no readable start, so the loop ends.
                if (at == std::numeric_limits<qint64>::max())
                    break;
            }
            if (!found)
                return lost(from, std::numeric_limits<qint64>::max());
            // Invariant: reading from bad fails and reading from good works; it narrows to
            // adjacent keys.
            while (good - bad > 1) {
                const qint64 mid = bad + (good - bad) / 2;
                if (readsFrom(mid))
                    good = mid;
                else
                    bad = mid;
            }
            // The stretch always includes `from` itself, the key at which reading failed.
            if (!lost(from, good - 1))
                return false;
            from = good;
        }
    }

    // The row with this key, when it can be read: `row` is called with it.
    bool readOne(qint64 key, const std::function<bool(sqlite3_stmt *)> &row)
    {
        sqlite3_reset(one_->st);
        sqlite3_bind_int64(one_->st, 1, key);
        const int rc = sqlite3_step(one_->st);
        // The row callback runs only when the step yields the row; if it returns false, the read
        // counts as failed.
        const bool ok = rc == SQLITE_ROW && row(one_->st);
        sqlite3_reset(one_->st);
        return ok;
    }

private:
    bool readsFrom(qint64 key)
    {
        sqlite3_reset(probe_->st);
        sqlite3_bind_int64(probe_->st, 1, key);
        const int rc = sqlite3_step(probe_->st);
        // Reading works when the probe finishes cleanly: no rows at or after key (DONE), or a
        // first row whose key is not below key. A lower key means a damaged page read as a row.
        const bool ok = rc == SQLITE_DONE || (rc == SQLITE_ROW && sqlite3_column_int64(probe_->st, 0) >= key);
        sqlite3_reset(probe_->st);
        return ok;
    }

    sqlite3 *db_;
    std::unique_ptr<Stmt> scan_, probe_, one_;
};

} // namespace

// ---- verification ---------------------------------------------------------------------------

VerifyReport verifyTableFile(const QString &path, const QStringList &passwords)
{
    // A missing file throws instead of producing a report.
    if (!QFileInfo(path).isFile())
        throw EngineError(ErrFileNotFound, QStringLiteral("No se encuentra el archivo de la tabla %1.").arg(shown(path)));
    Db db;
    if (!db.open(path, SQLITE_OPEN_READWRITE))
        throw EngineError(ErrFileNotFound, QStringLiteral("No se puede abrir el archivo de la tabla %1: %2")
                                               .arg(shown(path), db.error()));
    // A page that cannot be read is a disk failure: the table was not verified, and it is not
    // called damaged (its rebuild would be made from what the disk happened to give).
    auto unreadable = [&] {
        // Codes that are not disk or lock failures return here, and the caller records them as
        // damage.
        if (!diskFailure(db.code()))
            return;
        const int ext = db.code() & 0xff;
        // BUSY or LOCKED means another connection holds the file, reported as ErrTableOpen; other
        // disk failures give ErrGeneral.
        throw EngineError(ext == SQLITE_BUSY || ext == SQLITE_LOCKED ? ErrTableOpen : ErrGeneral,
                          QStringLiteral("No se pudo verificar la tabla %1: %2.").arg(shown(path), db.error()));
    };
    VerifyReport report;
    auto note = [&](TableHealth h, const QString &problem) {
        // Health keeps the first problem's kind, except that NotATable always overrides. Example:
        // Damaged then BadRecords stays Damaged. Every problem text is kept, in order.
        if (report.health == TableHealth::Sound || (h == TableHealth::NotATable))
            report.health = h;
        report.problems << problem;
    };
    {
        // integrity_check(50) reports at most 50 problems; a sound file yields a single "ok" row.
        Stmt check(db.db, QStringLiteral("PRAGMA integrity_check(50)"));
        int rc = check.rc;
        if (check.ok())
            while ((rc = sqlite3_step(check.st)) == SQLITE_ROW)
                if (check.text(0) != QLatin1String("ok"))
                    note(TableHealth::Damaged, check.text(0));
        // Also reached when prepare failed (rc is check.rc). A failed prepare or SQLITE_NOTADB
        // marks the file as not a table at all.
        if (rc != SQLITE_DONE) {
            unreadable();
            const int code = sqlite3_extended_errcode(db.db) & 0xff;
            note(code == SQLITE_NOTADB || !check.ok() ? TableHealth::NotATable : TableHealth::Damaged, db.error());
        }
    }
    // A file that is not a table has no engine records worth reading.
    if (report.health == TableHealth::NotATable)
        return report;
    // The engine's own records.
    QString name, salt, hash;
    {
        Stmt meta(db.db, QStringLiteral("SELECT clave, valor FROM _motor"));
        // A missing _motor table makes the prepare fail; the remaining checks are skipped.
        if (!meta.ok()) {
            unreadable();
            note(TableHealth::BadRecords, QStringLiteral("Faltan los registros propios de la tabla."));
            return report;
        }
        int rc;
        // Keys other than these three are ignored; a repeated key keeps its last value.
        while ((rc = sqlite3_step(meta.st)) == SQLITE_ROW) {
            const QString key = meta.text(0);
            if (key == QLatin1String("tabla"))
                name = meta.text(1);
            else if (key == QLatin1String("sal"))
                salt = meta.text(1);
            else if (key == QLatin1String("clave"))
                hash = meta.text(1);
        }
        if (rc != SQLITE_DONE) {
            unreadable();
            note(TableHealth::Damaged, db.error());
        }
    }
    if (name.isEmpty())
        note(TableHealth::BadRecords, QStringLiteral("Falta el nombre de la tabla en sus registros propios."));
    if (salt.isEmpty() || hash.isEmpty())
        note(TableHealth::BadRecords, QStringLiteral("Falta el registro de contraseña."));
    else if (!passwords.isEmpty()) {
        bool matches = false;
        for (const QString &pw : passwords)
            matches = matches || hashPassword(salt, pw) == hash;
        if (!matches)
            note(TableHealth::BadRecords, QStringLiteral("El registro de contraseña no corresponde a la clave de las tablas."));
    }
    // A missing field or index table fails the prepare or step; an empty field table is a problem,
    // an empty index table is not.
    for (const char *records : {"SELECT count(*) FROM _motor_campos", "SELECT count(*) FROM _motor_indices"}) {
        Stmt count(db.db, QString::fromLatin1(records));
        const bool read = count.ok() && sqlite3_step(count.st) == SQLITE_ROW;
        if (!read)
            unreadable();
        if (!read)
            note(TableHealth::BadRecords, QStringLiteral("Faltan las definiciones de campos o índices."));
        else if (QByteArray(records).contains("campos") && sqlite3_column_int64(count.st, 0) == 0)
            note(TableHealth::BadRecords, QStringLiteral("La tabla no tiene definidos sus campos."));
    }
    return report;
}

// ---- rebuild --------------------------------------------------------------------------------

RebuildReport rebuildTableFile(const RebuildFiles &files, const TableDef &def, const QString &password,
                               const std::function<void(qint64)> &progress)
{
    RebuildReport report;
    QString error;
    // Returns a copy of the report, so counts already made (such as rows) stay in the failed
    // report.
    auto fail = [&](const QString &why) {
        report.ok = false;
        report.message = why;
        return report;
    };
    if (!QFileInfo(files.table).isFile())
        return fail(QStringLiteral("No se encuentra el archivo de la tabla %1.").arg(shown(files.table)));
    const QString backFolder = QFileInfo(files.former).absolutePath();
    if (!QDir().mkpath(backFolder))
        return fail(QStringLiteral("No se pudo crear la carpeta %1.").arg(shown(backFolder)));

    // The former file as it is, with a journal a crash may have left, into its backup place.
    for (const QString &c : sqliteCompanions(files.former))
        QFile::remove(c);
    // The backup's stale companions are removed first so an old journal cannot be played into the
    // fresh copy.
    if (!copyFileVerified(files.table, files.former, &error))
        return fail(error);
    // The first companion is the journal; it is copied only when one exists.
    const QString journal = sqliteCompanions(files.table).first();
    if (QFileInfo::exists(journal) && !copyFileVerified(journal, sqliteCompanions(files.former).first(), &error))
        return fail(error);

    // The new file, from the definition, in a work folder beside the backup.
    const QString work = QDir(backFolder).filePath(QStringLiteral("reconstruccion"));
    // A work folder left by an earlier run is cleared before use.
    QDir(work).removeRecursively();
    if (!QDir().mkpath(work))
        return fail(QStringLiteral("No se pudo crear la carpeta %1.").arg(shown(work)));
    // Removes the work folder on every return, including success, by which time the fresh file has
    // been renamed out of it.
    struct Cleanup {
        QString folder;
        bool keep = false;
        ~Cleanup() { if (!keep) QDir(folder).removeRecursively(); }
    } cleanup{work};
    const QString fresh = QDir(work).filePath(def.fileName);
    try {
        // The session lives only inside the try block, so it is gone before the fresh file is
        // opened below.
        Session maker(QStringLiteral("Reconstruccion"), work);
        maker.createTable(work, def, password);
    } catch (const EngineError &e) {
        return fail(e.message());
    }

    Db source;
    if (!source.open(files.table, SQLITE_OPEN_READWRITE))
        return fail(QStringLiteral("No se puede abrir el archivo %1: %2").arg(shown(files.table), source.error()));
    // Makes SQLite treat malformed cells as corruption instead of reading them; the result is
    // ignored.
    source.exec(QStringLiteral("PRAGMA cell_size_check=ON"));
    // The definition's columns that the former file holds.
    QSet<QString> present;
    {
        // Column names are upper-cased so definition fields match stored columns regardless of
        // case.
        Stmt info(source.db, QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted(def.name)));
        if (!info.ok())
            return fail(QStringLiteral("El archivo %1 no se puede leer: %2").arg(shown(files.table), source.error()));
        int rc;
        while ((rc = sqlite3_step(info.st)) == SQLITE_ROW)
            present.insert(info.text(1).toUpper());
        if (rc != SQLITE_DONE)
            return fail(QStringLiteral("El archivo %1 no se puede leer: %2").arg(shown(files.table), source.error()));
    }
    // Only definition fields the former file holds are copied, in definition order; other fields
    // get no value from it.
    QList<FieldDef> columns;
    for (const FieldDef &f : def.fields)
        if (present.contains(f.name.toUpper()))
            columns << f;
    if (columns.isEmpty())
        return fail(QStringLiteral("El archivo %1 no contiene la tabla %2.").arg(shown(files.table), def.name));
    QStringList names, typed;
    for (const FieldDef &f : columns) {
        names << quoted(f.name);
        typed << quoted(f.name) + QLatin1Char(' ') + sqlType(f.type);
    }
    // Tables keyed by an auto-increment field keep it (it is the row's key); the others keep
    // their stored order through the row key.
    const bool keyed = !def.autoIncField().isEmpty();
    QStringList marks;
    // Without an auto-increment key the rowid is copied too, to keep row order: 3 columns give
    // (rowid,a,b,c) VALUES (?,?,?,?).
    for (int i = 0; i < columns.size() + (keyed ? 0 : 1); ++i)
        marks << QStringLiteral("?");

    Db target;
    // The whole copy runs in one transaction, committed after the set-aside files.
    if (!target.open(fresh, SQLITE_OPEN_READWRITE) || !target.exec(QStringLiteral("BEGIN")))
        return fail(QStringLiteral("No se pudo escribir %1: %2").arg(shown(fresh), target.error()));
    Stmt insert(target.db, QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)")
                               .arg(quoted(def.name), keyed ? QString() : QStringLiteral("rowid,"),
                                    names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    if (!insert.ok())
        return fail(QStringLiteral("No se pudo escribir %1: %2").arg(shown(fresh), target.error()));

    // The violation file holds the original rowid plus the columns (n+1 values); the problem file
    // holds from, to and reason plus the columns (n+3).
    SetAside violations(files.keyViolations, def.name, QStringLiteral("\"Fila_original\" INTEGER,") + typed.join(QLatin1Char(',')),
                        int(columns.size()) + 1);
    SetAside problems(files.problems, def.name,
                      QStringLiteral("\"Fila_desde\" INTEGER, \"Fila_hasta\" INTEGER, \"Motivo\" TEXT,") + typed.join(QLatin1Char(',')),
                      int(columns.size()) + 3);

    // Every rowid handled, whether kept, set aside or found unreadable, is recorded so later
    // passes skip it.
    QSet<qint64> done;
    bool writeFailed = false;
    // A row whose values cannot be what its fields hold (bytes where a number or a text was
    // written) is a damaged page read as a row: it is set aside, not kept.
    auto plausible = [&](sqlite3_stmt *row) {
        for (int i = 0; i < columns.size(); ++i) {
            const int t = sqlite3_column_type(row, i + 1);
            if (t == SQLITE_BLOB
                || (t == SQLITE_TEXT && columns[i].type != FieldType::Text && columns[i].type != FieldType::Date))
                return false;
        }
        return true;
    };
    auto store = [&](sqlite3_stmt *row) {
        const qint64 key = sqlite3_column_int64(row, 0);
        // Returning true lets the scan go on past a key already handled.
        if (done.contains(key))
            return true;
        if (!plausible(row)) {
            done.insert(key);
            // Recorded as a one-key stretch (from = to = key) with its values; a failed write ends
            // the run through add's result.
            return problems.add([&](sqlite3_stmt *st) {
                sqlite3_bind_int64(st, 1, key);
                sqlite3_bind_int64(st, 2, key);
                const QByteArray why = QStringLiteral("Fila con datos que no corresponden a sus campos").toUtf8();
                sqlite3_bind_text(st, 3, why.constData(), why.size(), SQLITE_TRANSIENT);
                for (int i = 0; i < columns.size(); ++i)
                    sqlite3_bind_value(st, 4 + i, sqlite3_column_value(row, i + 1));
            }, &error);
        }
        sqlite3_reset(insert.st);
        sqlite3_clear_bindings(insert.st);
        const int offset = keyed ? 1 : 0;
        // Keyed: result columns 1..n go to parameters 1..n and the rowid is dropped. Otherwise
        // columns 0..n go to parameters 1..n+1.
        for (int i = offset; i <= columns.size(); ++i)
            sqlite3_bind_value(insert.st, i + 1 - offset, sqlite3_column_value(row, i));
        const int rc = sqlite3_step(insert.st);
        sqlite3_reset(insert.st);
        done.insert(key);
        if (rc == SQLITE_DONE) {
            // Progress is reported every 2000 copied rows.
            if (++report.rows % 2000 == 0 && progress)
                progress(report.rows);
            return true;
        }
        // A constraint failure sets the row aside with its rowid and all columns, matching the n+1
        // placeholders.
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            return violations.add([&](sqlite3_stmt *st) {
                for (int i = 0; i <= columns.size(); ++i)
                    sqlite3_bind_value(st, i + 1, sqlite3_column_value(row, i));
            }, &error);
        // writeFailed tells a failed write apart from an unreadable row.
        error = QStringLiteral("No se pudo escribir %1: %2").arg(shown(fresh), target.error());
        writeFailed = true;
        return false;
    };
    QList<QPair<qint64, qint64>> lostStretches;
    // Stretches are remembered for the index pass; the problem row carries only from, to and
    // reason, leaving the columns NULL.
    auto lost = [&](qint64 from, qint64 to) {
        lostStretches << qMakePair(from, to);
        return problems.add([&](sqlite3_stmt *st) {
            sqlite3_bind_int64(st, 1, from);
            sqlite3_bind_int64(st, 2, to);
            const QByteArray why = QStringLiteral("Filas ilegibles: daño en el archivo").toUtf8();
            sqlite3_bind_text(st, 3, why.constData(), why.size(), SQLITE_TRANSIENT);
        }, &error);
    };
    // Rowid comes first, then the columns in `names` order, which the bind offsets above rely on.
    Reader reader(source.db, QStringLiteral("SELECT rowid,%1 FROM main.%2").arg(names.join(QLatin1Char(',')), quoted(def.name)));
    if (!reader.ok())
        return fail(QStringLiteral("El archivo %1 no se puede leer: %2").arg(shown(files.table), source.error()));
    // run fails only when a callback stopped it, and each callback sets `error` before stopping.
    if (!reader.run(store, lost))
        return fail(error);

    // Rows an index still knows of, inside the stretches that could not be read.
    if (!lostStretches.isEmpty()) {
        Stmt indexes(source.db, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1"));
        QStringList indexNames;
        if (indexes.ok()) {
            const QByteArray n = def.name.toUtf8();
            sqlite3_bind_text(indexes.st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
            while (sqlite3_step(indexes.st) == SQLITE_ROW)
                indexNames << indexes.text(0);
        }
        for (const QString &index : std::as_const(indexNames)) {
            QStringList indexColumns;
            {
                Stmt info(source.db, QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index)));
                // Column 2 of index_info is the column name; only columns the definition holds are
                // used.
                while (info.ok() && sqlite3_step(info.st) == SQLITE_ROW)
                    if (present.contains(info.text(2).toUpper()))
                        indexColumns << info.text(2);
            }
            QStringList selected{QStringLiteral("rowid")};
            for (const QString &c : std::as_const(indexColumns))
                selected << quoted(c);
            // INDEXED BY forces the named index. Selecting only the rowid and its columns lets
            // SQLite answer from the index alone.
            Stmt scan(source.db, QStringLiteral("SELECT %1 FROM main.%2 INDEXED BY %3")
                                     .arg(selected.join(QLatin1Char(',')), quoted(def.name), quoted(index)));
            while (scan.ok() && sqlite3_step(scan.st) == SQLITE_ROW) {
                const qint64 key = sqlite3_column_int64(scan.st, 0);
                // Every key the table scan read is already in done.
                if (done.contains(key))
                    continue;
                done.insert(key);
                if (reader.readOne(key, store))
                    continue;
                if (writeFailed)
                    return fail(error);
                // The index's values go into the matching definition columns of the problem row;
                // columns the index lacks stay NULL.
                const bool added = problems.add([&](sqlite3_stmt *st) {
                    sqlite3_bind_int64(st, 1, key);
                    sqlite3_bind_int64(st, 2, key);
                    const QByteArray why = QStringLiteral("Fila ilegible; datos del índice %1").arg(index).toUtf8();
                    sqlite3_bind_text(st, 3, why.constData(), why.size(), SQLITE_TRANSIENT);
                    // Index columns are matched to definition positions case-insensitively, at
                    // parameter 4 + position.
                    for (int i = 0; i < indexColumns.size(); ++i)
                        for (int c = 0; c < columns.size(); ++c)
                            if (columns[c].name.compare(indexColumns[i], Qt::CaseInsensitive) == 0)
                                sqlite3_bind_value(st, 4 + c, sqlite3_column_value(scan.st, i + 1));
                }, &error);
                if (!added)
                    return fail(error);
            }
        }
    }

    // Keys are not handed out again: the counter goes on from where the former file had it.
    if (keyed) {
        // sqlite_sequence holds the last auto-increment value handed out in the former file.
        Stmt seq(source.db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        if (seq.ok()) {
            const QByteArray n = def.name.toUtf8();
            sqlite3_bind_text(seq.st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
            if (sqlite3_step(seq.st) == SQLITE_ROW) {
                const qint64 former = sqlite3_column_int64(seq.st, 0);
                // max keeps whichever of the new and former counters is higher; single quotes in
                // the name are doubled for the SQL literal.
                target.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, %1) WHERE name = '%2'")
                                .arg(former)
                                .arg(QString(def.name).replace(QLatin1Char('\''), QLatin1String("''"))));
                // No change means the fresh file has no counter row yet, so one is inserted with
                // the former value.
                if (sqlite3_changes(target.db) == 0)
                    target.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', %2)")
                                    .arg(QString(def.name).replace(QLatin1Char('\''), QLatin1String("''")))
                                    .arg(former));
            }
        }
    }
    // Both set-aside files must be committed before the new table is; either failure abandons the
    // rebuild.
    if (!violations.finish(&error) || !problems.finish(&error))
        return fail(error);
    report.keyViolations = violations.rows();
    report.unreadable = problems.rows();
    // Nulled after finalising so Stmt's destructor does not finalise it again.
    sqlite3_finalize(insert.st);
    insert.st = nullptr;
    if (!target.exec(QStringLiteral("COMMIT")))
        return fail(QStringLiteral("No se pudo escribir %1: %2").arg(shown(fresh), target.error()));
    {
        // The new file must pass a full integrity check, whose first row is "ok", before it
        // replaces the table.
        Stmt check(target.db, QStringLiteral("PRAGMA integrity_check"));
        if (!check.ok() || sqlite3_step(check.st) != SQLITE_ROW || check.text(0) != QLatin1String("ok"))
            return fail(QStringLiteral("La tabla reconstruida %1 no pasó la verificación.").arg(def.name));
    }
    // Both connections are closed before syncing and renaming; nulling keeps the Db destructors
    // from closing them again.
    sqlite3_close_v2(target.db);
    target.db = nullptr;
    sqlite3_close_v2(source.db);
    source.db = nullptr;
    syncFolder(work);

    // In place, in one step. A journal beside the table belongs to the former file (it was
    // rolled back when the file was read): left there it would be played into the new one.
    for (const QString &c : sqliteCompanions(files.table))
        if (!deleteThroughSqlite(c, &error))
            return fail(error);
    // The fresh file takes the table's place in one step.
    if (!renameReplacing(fresh, files.table, &error))
        return fail(error);
    syncFolder(QFileInfo(files.table).absolutePath());
    report.ok = true;
    // A final call reports the total count of copied rows.
    if (progress)
        progress(report.rows);
    return report;
}

} // namespace eng
