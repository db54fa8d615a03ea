#pragma once
// File operations that must not fail silently: a copy that is checked against its source and is
// on disk when it returns, a rename that replaces its target in one step, a folder's entries made
// durable. The backup, the restore and the rebuild are built on them.
#include <QString>

namespace eng {

// Copies `from` to `to` (replacing it): the bytes are written to a temporary file beside `to`,
// synced and put in place under the final name in one step, then read back and compared with
// the source byte for byte (sizes and contents). Returns false with a readable
// reason (naming the file) when any part fails; `to` is then left as it was.
bool copyFileVerified(const QString &from, const QString &to, QString *error);

// Renames a file over another one in the same file system, in one step (the target, when it
// exists, is replaced, never deleted first).
bool renameReplacing(const QString &from, const QString &to, QString *error);

// Makes a file's contents durable (fsync); false when it cannot be opened or synced.
bool syncFile(const QString &path);

// Makes the creation, renaming and deletion of a folder's entries durable (POSIX: syncs the
// folder; elsewhere the file system does it).
void syncFolder(const QString &folder);

// Deletes a file through SQLite's file layer (as SQLite deletes its journals, syncing the
// folder); a missing file is no error. False, with the reason for people in `error`, when the
// file is still there: a journal that cannot be removed must stop whoever was going to put a
// new file beside it (the next opening would play the journal into that file).
bool deleteThroughSqlite(const QString &path, QString *error = nullptr);

// The rollback journal SQLite keeps beside a database file, and the other files it may leave
// (WAL and shared memory).
QStringList sqliteCompanions(const QString &databasePath);

} // namespace eng
