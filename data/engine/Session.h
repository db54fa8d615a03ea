#pragma once
// The engine session: one SQLite connection over the table files of a data folder, the alias
// store, the table password and transactions.
//
// Each table lives in its own SQLite file. A table file is attached the first time it is
// opened and stays attached for the session's life (SQLite is built with room for forty), so a
// transaction may span every table. The connection's main database is a small session file
// that holds nothing durable; it lives with the data, in the data folder's subfolder
// "Sesiones", which backups do not copy. Commits that span several table files are atomic
// because that main database is a real file in rollback-journal mode: SQLite writes a
// super-journal beside it, in the same subfolder, so a crash followed by any loss of the
// user's configuration is still all or nothing.
//
// When a table file is attached the engine makes it one file again: a hot journal left by a
// crash is rolled back (or, when its commit had passed, discarded), a journal that no
// transaction needs any more is removed, and super-journals that no journal names any longer
// are removed from "Sesiones". Every file is checked for damage (SQLite's quick check) before
// it is used; checkAhead() runs those checks on other threads while the program does other
// work, and attaching a file then only collects its result.
#include "data/engine/Errors.h"
#include "data/engine/Schema.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <future>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Dataset;

// Where the engine keeps its configuration (aliases).
QString defaultConfigDir();

// What a table file stores to check a password: a salted SHA-256.
QString hashPassword(const QString &salt, const QString &password);

// The data folder's subfolder that holds the session files and their super-journals.
inline const QString kSessionFolder = QStringLiteral("Sesiones");

// What the engine knows of an attached table file.
struct AttachedFile {
    QString schema;     // the name SQL qualifies the file's table with ("t3")
    QString path;       // absolute path
    QString folder;     // the folder it was asked for in
    QString fileName;   // the name as found in the folder ("TActos.DB"), for messages
};

class Session : public QObject {
    Q_OBJECT
public:
    // configDir: folder of the engine configuration; empty means defaultConfigDir().
    explicit Session(const QString &name, const QString &configDir = QString(), QObject *parent = nullptr);
    ~Session() override;

    const QString &name() const { return name_; }
    const QString &configDir() const { return configDir_; }

    // Aliases (persisted in the configuration folder by saveConfig()).
    bool aliasExists(const QString &alias) const;
    void addStandardAlias(const QString &alias, const QString &path, const QString &driver);
    void saveConfig();
    QString aliasPath(const QString &alias) const;   // throws when the alias is unknown
    QStringList aliasNames() const;

    // Password needed to open protected tables.
    void addPassword(const QString &password);
    void removeAllPasswords();

    // An inactive session holds no file open: every dataset on it is closed and every table
    // file released. Activating it again opens nothing by itself.
    bool isActive() const { return active_; }
    void setActive(bool active);

    // How long a statement waits for a table that another program is writing (5 s).
    void setBusyTimeout(int milliseconds);

    // Finds a table file in a folder without regard to case; returns the full path of the
    // existing file, or the path under the given spelling when none exists.
    static QString resolveFile(const QString &folder, const QString &fileName);
    static bool fileExists(const QString &folder, const QString &fileName);
    // A table file name stays inside its folder: no separators, no "..", no drive. Throws
    // otherwise.
    static void checkFileName(const QString &fileName);

    // Creates a protected table file from its definition (replacing any file of that name).
    void createTable(const QString &folder, const TableDef &def, const QString &password);
    // Reads back a table file's definition.
    TableDef tableDef(const QString &folder, const QString &fileName);

    // Starts checking the table files for damage on other threads, in the order given;
    // attaching one of them later waits for its result instead of checking it then.
    void checkAhead(const QString &folder, const QStringList &fileNames);

    // Transactions: nested calls join the outermost one (savepoints). If SQLite abandons the
    // transaction by itself (a full disk, an I/O error), the error reaches the caller once;
    // nothing more is written in that transaction, commit() refuses, and rollback() ends it.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return txDepth_ > 0; }

    // Low level, for the engine's own classes.
    sqlite3 *connection();
    // Attaches the table file (checking it and its password) and returns the schema name to
    // qualify its table with.
    QString attach(const QString &folder, const QString &fileName);
    AttachedFile attachFile(const QString &folder, const QString &fileName);
    // Attaches every table file of the folder whose name (without extension, any case) is one
    // of the words; returns the files.
    QList<AttachedFile> attachNamed(const QString &folder, const QStringList &upperWords);
    // Attaches every table file of the folder named in an SQL text.
    void attachTablesOf(const QString &folder, const QString &sql);
    // A file replaced or deleted since it was attached is attached again (or reported).
    void checkStillThere(const QString &schema);
    // Detaches every table file that no open table uses (outside a transaction), so that
    // maintenance may copy or replace the files; they are attached again when opened.
    void releaseFiles();
    // Changes whenever the connection or the set of attached files changes.
    quint64 generation() const { return generation_; }
    // Changes whenever the file under the schema changes (here or in another program).
    quint64 dataVersion(const QString &schema);
    void noteWrite(const QString &schema);
    void exec(const QString &sql, const QString &context = QString());
    qint64 lastInsertRowid();
    int changes();
    // Turns an SQLite failure into the engine's error (naming the table files in context) and
    // keeps the engine's idea of the transaction true to SQLite's.
    [[noreturn]] void raise(int rc, const QString &context = QString());
    [[noreturn]] void fail(int extendedCode, const QString &detail, const QString &context);
    // True while SQLite has abandoned the engine's transaction: writes are refused until the
    // transaction is rolled back.
    bool transactionLost() const { return txLost_; }
    void registerDataset(Dataset *ds);
    void unregisterDataset(Dataset *ds);
    // A write is done: outside a transaction it is already committed and durable.
    void flush() {}
    // The session file in use (empty while no connection is open).
    const QString &sessionFile() const { return mainPath_; }

signals:
    // Views only: the datasets have already re-read their rows.
    void rolledBack();

private:
    void openConnection(const QString &dataFolder);
    bool claimSessionFile(const QString &path);
    void closeConnection();
    void detach(const QString &path);
    void loadConfig();
    void verifyAttached(const AttachedFile &file);
    void removeLeftoverJournal(const AttachedFile &file);
    void sweepSuperJournals();
    QString listedFile(const QString &folder, const QString &upperBaseName);
    void noteFailure();
    void afterRollback();
    QString txContext() const;
    bool damaged(const AttachedFile &file);
    void joinChecks();

    // A check run ahead: its result (0 sound, 1 damaged, -1 could not tell) for the file as
    // it was when the check began.
    struct AheadCheck {
        std::shared_future<int> result;
        qint64 size = 0;
        QDateTime modified;
    };
    QHash<QString, AheadCheck> checks_;          // canonical path -> check
    std::vector<std::thread> checkers_;

    QString name_;
    QString configDir_;
    QHash<QString, QString> aliases_;   // upper-case name -> path
    QHash<QString, QString> aliasSpelling_;
    QStringList passwords_;
    bool active_ = true;
    int busyTimeout_ = 5000;
    sqlite3 *db_ = nullptr;
    QString mainPath_;                           // the session file
    QHash<QString, AttachedFile> attached_;      // canonical path -> file
    QHash<QString, QString> schemaNames_;        // canonical path -> schema, for the session's life
    QHash<QString, QString> resolved_;           // folder + name as asked -> canonical path
    QHash<QString, QHash<QString, QString>> listings_;   // folder -> upper base name -> file
    QHash<QString, quint64> localVersions_;      // schema -> writes through this session
    quint64 generation_ = 0;
    int schemaCounter_ = 0;
    int txDepth_ = 0;
    bool txLost_ = false;                        // SQLite rolled the transaction back by itself
    QSet<QString> txFiles_;                      // files written in the transaction
    QList<QPointer<Dataset>> datasets_;
};

// Commits on commit(), rolls back when it goes out of scope without it.
class Transaction {
public:
    explicit Transaction(Session &s) : s_(s) { s_.begin(); }
    ~Transaction() { if (!done_) { try { s_.rollback(); } catch (...) {} } }
    void commit() { s_.commit(); done_ = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Session &s_;
    bool done_ = false;
};

// A prepared statement with named parameters; finalised on destruction. A failed step resets
// the statement before the error is raised, so no failed statement keeps a write open.
class Statement {
public:
    // context: the table files the statement reads or writes, named in its errors.
    Statement(Session &s, const QString &sql, const QString &context = QString());
    ~Statement();
    void bind(const QString &name, const QVariant &value);
    void bind(int index, const QVariant &value);
    bool step();                 // true while a row is available
    void reset();                // never throws
    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    bool readOnly() const;
    sqlite3_stmt *handle() const { return st_; }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

private:
    Session &s_;
    sqlite3_stmt *st_ = nullptr;
    QString context_;
};

// Resets a statement when it leaves scope, whatever way it leaves.
class StatementRun {
public:
    explicit StatementRun(Statement &s) : s_(&s) { s_->reset(); }
    StatementRun(StatementRun &&o) noexcept : s_(o.s_) { o.s_ = nullptr; }
    ~StatementRun() { if (s_) s_->reset(); }
    Statement *operator->() const { return s_; }
    Statement &operator*() const { return *s_; }
    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;
    StatementRun &operator=(StatementRun &&) = delete;

private:
    Statement *s_;
};

} // namespace eng
