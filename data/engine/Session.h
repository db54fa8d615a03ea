#pragma once
// The engine session: one SQLite connection over the table files of one or more folders,
// the alias store, the table password and transactions.
//
// Each table lives in its own SQLite file. The connection's main database is a small
// session file in the engine's configuration folder (never in the data folder); table
// files are attached on demand and the least recently used ones detached, because SQLite
// attaches at most ten files. Commits that span several table files are atomic because the
// main database is a real file in rollback-journal mode (SQLite's super-journal).
#include "data/engine/Errors.h"
#include "data/engine/Schema.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Dataset;

// Where the engine keeps its configuration (aliases) and its session files.
QString defaultConfigDir();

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

    // Finds a table file in a folder without regard to case; returns the full path of the
    // existing file, or the path under the given spelling when none exists.
    static QString resolveFile(const QString &folder, const QString &fileName);
    static bool fileExists(const QString &folder, const QString &fileName);

    // Creates a protected table file from its definition (replacing any file of that name).
    void createTable(const QString &folder, const TableDef &def, const QString &password);
    // Reads back a table file's definition.
    TableDef tableDef(const QString &folder, const QString &fileName);

    // Transactions: nested calls join the outermost one (savepoints).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return txDepth_ > 0; }

    // Low level, for the engine's own classes.
    sqlite3 *connection();
    // Attaches the table file (checking the password) and returns the schema name to
    // qualify its table with.
    QString attach(const QString &folder, const QString &fileName);
    // Attaches every table file of the folder named in an SQL text.
    void attachTablesOf(const QString &folder, const QString &sql);
    void exec(const QString &sql);
    qint64 lastInsertRowid();
    int changes();
    [[noreturn]] void raise(int rc, const QString &context = QString());
    void registerDataset(Dataset *ds);
    void unregisterDataset(Dataset *ds);
    // A write is done: outside a transaction it is already committed and durable.
    void flush() {}

signals:
    void rolledBack();

private:
    struct Attached {
        QString schema;
        quint64 lastUse = 0;
    };
    void openConnection();
    void closeConnection();
    void detach(const QString &path);
    void loadConfig();
    bool passwordMatches(const QString &schema, const QString &path);

    QString name_;
    QString configDir_;
    QHash<QString, QString> aliases_;   // upper-case name -> path
    QHash<QString, QString> aliasSpelling_;
    QStringList passwords_;
    bool active_ = true;
    sqlite3 *db_ = nullptr;
    QHash<QString, Attached> attached_;  // canonical path -> schema
    QHash<QString, QString> schemaNames_;
    QHash<QString, QString> resolved_;   // folder + name as asked -> attached file
    quint64 useCounter_ = 0;
    int schemaCounter_ = 0;
    int txDepth_ = 0;
    QList<Dataset *> datasets_;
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

// A prepared statement with named parameters; finalised on destruction.
class Statement {
public:
    Statement(Session &s, const QString &sql);
    ~Statement();
    void bind(const QString &name, const QVariant &value);
    void bind(int index, const QVariant &value);
    bool step();                 // true while a row is available
    void reset();
    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    sqlite3_stmt *handle() const { return st_; }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

private:
    Session &s_;
    sqlite3_stmt *st_ = nullptr;
};

} // namespace eng
