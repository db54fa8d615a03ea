#pragma once
// Verification and rebuilding of one closed table file, over SQLite: what the repair's utility
// calls run.
//
// A rebuild never puts the table at risk: the former file is first copied to its backup place;
// the new file is made from the table's definition in a work folder beside the backup (the same
// file system as the table), filled with every row that can be read, checked and synced; only
// then is it renamed over the table file, in one step. Killed at any instant, the table file is
// either the former one or the complete new one.
#include "data/engine/Schema.h"

#include <QStringList>

#include <functional>

namespace eng {

enum class TableHealth {
    Sound = 0,
    Damaged = 1,      // SQLite's integrity check found damage
    BadRecords = 2,   // the engine's own records (definitions, password) are missing or wrong
    NotATable = 3,    // not an SQLite file, or its schema cannot be read
};

struct VerifyReport {
    TableHealth health = TableHealth::Sound;
    QStringList problems;   // what was found, for people
};

// SQLite's integrity check over every page, then the engine's own records: the table's name,
// its field and index definitions and the password record (matching one of `passwords`, when
// given). A hot journal left by a crash is rolled back first, as any opening does. Throws
// EngineError(ErrFileNotFound) when the file is missing or cannot be opened at all.
VerifyReport verifyTableFile(const QString &path, const QStringList &passwords = {});

struct RebuildFiles {
    QString table;          // the table file ("…/Base/TActos.DB")
    QString former;         // where the former file is kept ("…/Base/back/TActos.db")
    QString keyViolations;  // rows that break a unique key ("…/Base/back/TActos_KEYVIOL.DB")
    QString problems;       // rows that could not be read ("…/Base/back/TActos_PROBLEM.DB")
};

struct RebuildReport {
    bool ok = false;            // the rebuilt table is in place and passed the integrity check
    qint64 rows = 0;            // rows in the rebuilt table
    qint64 keyViolations = 0;   // rows set aside for breaking a unique key
    qint64 unreadable = 0;      // unreadable stretches and rows set aside
    QString message;            // why it failed
};

// Rebuilds the table file from `def`, protected by `password`, keeping every row that can be
// read: rows are read in key order, and a stretch that cannot be read (a damaged page) is
// skipped by seeking past it, so the rows after it are kept; rows an index still knows of are
// then looked for one by one. Rows that break a unique key go to `keyViolations`, unreadable
// stretches (with what an index still tells of their rows) to `problems`: SQLite files holding
// one table named like the table, made only when there is something to set aside (a file of
// an earlier rebuild is removed). `progress` is called now and then with the rows read.
RebuildReport rebuildTableFile(const RebuildFiles &files, const TableDef &def, const QString &password,
                               const std::function<void(qint64)> &progress = {});

} // namespace eng
